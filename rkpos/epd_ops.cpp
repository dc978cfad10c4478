/*
 * Keeps one line's EPD operation values in fixed buffers. buffer maps each index to its field as a
 * span, so setting, formatting, reading, clearing and writing all share one switch. Writing walks
 * the indexes in the order of epd_op_names, skipping empty values.
 */
#include "rkpos/epd_ops.h"

#include <cstring>
#include <span>
#include <type_traits>

namespace {

// The buffer of op in ops, read-only when ops is.
template <class Ops, class Char = std::conditional_t<std::is_const_v<Ops>, const char, char>>
std::span<Char> buffer(Ops& ops, epd_op_index op) {
  // op_sm and the out-of-range op_count both fall through to the sm buffer.
  switch (op) {
    case op_acs:
      return ops.acs;
    case op_ce:
      return ops.ce;
    case op_dm:
      return ops.dm;
    case op_fmvn:
      return ops.fmvn;
    case op_id:
      return ops.id;
    case op_pm:
      return ops.pm;
    case op_pv:
      return ops.pv;
    case op_sm:
    case op_count:
      break;
  }
  return ops.sm;
}

}  // namespace

void epd_ops_clear(epd_ops& ops) {
  for (int op = 0; op < op_count; ++op) buffer(ops, static_cast<epd_op_index>(op))[0] = '\0';
  ops.pv_full = false;
}

void epd_op_set(epd_ops& ops, epd_op_index op, const char* text) {
  const std::span<char> b = buffer(ops, op);
  std::size_t n = std::strlen(text);
  // Text too long for its buffer is cut: a 10-character text in pm (8 bytes) keeps its first 7.
  if (n > b.size() - 1) n = b.size() - 1;
  std::memcpy(b.data(), text, n);
  b[n] = '\0';
}

void epd_op_number(epd_ops& ops, epd_op_index op, long long value) {
  const std::span<char> b = buffer(ops, op);
  // snprintf cuts a number that does not fit rather than overrunning the buffer.
  std::snprintf(b.data(), b.size(), "%lld", value);
}

const char* epd_op_value(const epd_ops& ops, epd_op_index op) { return buffer(ops, op).data(); }

int epd_pv_append(epd_ops& ops, const char* san) {
  if (ops.pv_full) return -1;
  const std::size_t used = std::strlen(ops.pv);
  const std::size_t n = std::strlen(san);
  // The move, its space and the NUL must fit: with 508 bytes used, "Nf3" would need index 512 of
  // 512 and marks the pv full.
  if (used + n + 1 > sizeof ops.pv - 1) {
    ops.pv_full = true;
    return -1;
  }
  std::memcpy(ops.pv + used, san, n);
  ops.pv[used + n] = ' ';
  ops.pv[used + n + 1] = '\0';
  return 0;
}

void epd_ops_write(const epd_ops& ops, std::FILE* out) {
  for (int op = 0; op < op_count; ++op) {
    const char* value = epd_op_value(ops, static_cast<epd_op_index>(op));
    if (value[0] != '\0') std::fprintf(out, "%s %s; ", epd_op_names[op], value);
  }
}

#include "rkpos/epd_ops.h"

#include <cstring>

namespace {

char acs_value[op_number_size];
char ce_value[op_number_size];
char dm_value[op_number_size];
char fmvn_value[op_number_size];
char id_value[op_id_size];
char pm_value[op_move_size];
char pv_value[op_pv_size];
char sm_value[op_move_size];

// Set once a move has not fitted, so that no later (shorter) move can follow
// with a gap before it.
bool pv_full = false;

}  // namespace

const epd_op epd_op_table[op_count] = {
    {"acs", acs_value, sizeof acs_value}, {"ce", ce_value, sizeof ce_value},
    {"dm", dm_value, sizeof dm_value},    {"fmvn", fmvn_value, sizeof fmvn_value},
    {"id", id_value, sizeof id_value},    {"pm", pm_value, sizeof pm_value},
    {"pv", pv_value, sizeof pv_value},    {"sm", sm_value, sizeof sm_value},
};

void epd_ops_clear() {
  for (const epd_op& op : epd_op_table) op.value[0] = '\0';
  pv_full = false;
}

void epd_op_set(epd_op_index op, const char* text) {
  const epd_op& o = epd_op_table[op];
  std::size_t n = std::strlen(text);
  if (n > o.size - 1) n = o.size - 1;
  std::memcpy(o.value, text, n);
  o.value[n] = '\0';
}

void epd_op_number(epd_op_index op, long long value) {
  const epd_op& o = epd_op_table[op];
  std::snprintf(o.value, o.size, "%lld", value);
}

const char* epd_op_value(epd_op_index op) { return epd_op_table[op].value; }

int epd_pv_append(const char* san) {
  if (pv_full) return -1;
  const std::size_t used = std::strlen(pv_value);
  const std::size_t n = std::strlen(san);
  if (used + n + 1 > sizeof pv_value - 1) {
    pv_full = true;
    return -1;
  }
  std::memcpy(pv_value + used, san, n);
  pv_value[used + n] = ' ';
  pv_value[used + n + 1] = '\0';
  return 0;
}

void epd_ops_write(std::FILE* out) {
  for (const epd_op& op : epd_op_table)
    if (op.value[0] != '\0') std::fprintf(out, "%s %s; ", op.name, op.value);
}

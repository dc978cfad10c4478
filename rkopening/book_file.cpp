#include "rkopening/book_file.h"

#include <array>
#include <vector>

#include "rkbase/runtime/file.h"

namespace {

// Records are gathered and written in blocks rather than two bytes at a time.
struct record_writer {
  file_handle* f;
  std::array<uint8_t, 8192> buf;
  std::size_t used = 0;
  bool failed = false;

  void flush() {
    if (used != 0 && !failed && file_write(f, buf.data(), used) != static_cast<long>(used))
      failed = true;
    used = 0;
  }
  void put(const book_node* n, bool last, bool eliminate) {
    if (used + book_record_size > buf.size()) flush();
    book_record(n, last, eliminate, buf.data() + used);
    used += book_record_size;
  }
};

// A list being written: its head and the next of its later alternatives.
struct pending_list {
  const book_node* head;
  const book_node* cursor;
};

}  // namespace

bool written_as_leaf(const book_node* n, bool eliminate) {
  return n->child == nullptr || (eliminate && (n->special & bs_transposition));
}

void book_record(const book_node* n, bool last, bool eliminate, uint8_t out[book_record_size]) {
  out[0] = static_cast<uint8_t>(book_square(n->from));
  out[1] = static_cast<uint8_t>(book_square(n->to));
  if (last) out[0] |= br_last;
  if (written_as_leaf(n, eliminate)) out[0] |= br_leaf;
  out[1] |= br_mark[n->weight & weight_mask];
}

int book_write(file_handle* f, const book_node* head, bool eliminate) {
  record_writer w{f, {}, 0, false};
  // The continuations can be far deeper than any one line (shared lists are
  // expanded without elimination), so the lists wait on an explicit stack.
  std::vector<pending_list> lists;
  if (head != nullptr) lists.push_back({head, head->next});
  while (!lists.empty() && !w.failed) {
    pending_list& top = lists.back();
    if (top.cursor != nullptr) {
      const book_node* n = top.cursor;
      top.cursor = n->next;
      w.put(n, false, eliminate);
      if (!written_as_leaf(n, eliminate)) lists.push_back({n->child, n->child->next});
      continue;
    }
    // The head comes last; its continuation then takes the list's place.
    const book_node* h = top.head;
    lists.pop_back();
    w.put(h, true, eliminate);
    if (!written_as_leaf(h, eliminate)) lists.push_back({h->child, h->child->next});
  }
  w.flush();
  return w.failed ? -1 : 0;
}

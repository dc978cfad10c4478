#include "rkopening/trans_index.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "rkbase/chess/position.h"
#include "rkbase/runtime/alloc.h"
#include "rkbase/runtime/log.h"
#include "rkopening/position_stack.h"
#include "rkopening/trans_search.h"

namespace {

constexpr uint32_t no_id = 0xFFFFFFFFu;
// The root has id 0; the filed nodes count from 1.
constexpr uint32_t root_id = 0;
constexpr uint32_t first_capacity = 1024;
// Ids stay below no_id, and the tables' sizes within size_t.
constexpr uint32_t most_nodes = 0x7FFFFFFFu;

uint64_t mix(uint64_t x) {
  x ^= x >> 30;
  x *= 0xBF58476D1CE4E5B9u;
  x ^= x >> 27;
  x *= 0x94D049BB133111EBu;
  return x ^ (x >> 31);
}

uint64_t position_key(const board& b, int h) {
  uint64_t k = static_cast<uint64_t>(h & 1);
  for (int i = 0; i < 8; ++i) {
    uint64_t w = 0;
    std::memcpy(&w, b.data() + 8 * i, sizeof w);
    k = mix(k ^ (w + 0x9E3779B97F4A7C15u * static_cast<uint64_t>(i + 1)));
  }
  return k;
}

uint32_t new_stamp(trans_index& x) {
  if (++x.stamp == 0) {
    for (uint32_t i = 0; i < x.count; ++i) {
      x.infos[i].candidate = 0;
      x.infos[i].relevant = 0;
      x.infos[i].searched = 0;
    }
    x.stamp = 1;
  }
  return x.stamp;
}

void fill_buckets(uint32_t* table, uint32_t n) {
  for (uint32_t i = 0; i < n; ++i) table[i] = no_id;
}

// Room for one more node: the node table and the key buckets (at most one
// node per bucket on average) grow by doubling.
int make_room(trans_index& x) {
  if (x.count >= most_nodes) {
    log_msg(*x.log, "memory exhausted");
    return -1;
  }
  if (x.count == x.capacity) {
    const std::size_t bigger = std::size_t{x.capacity} * 2;
    auto* table = static_cast<trans_node_info*>(xalloc(*x.log, bigger * sizeof(trans_node_info)));
    if (table == nullptr) return -1;
    std::memcpy(table, x.infos, std::size_t{x.count} * sizeof(trans_node_info));
    std::free(x.infos);
    x.infos = table;
    x.capacity = static_cast<uint32_t>(bigger);
  }
  if (x.count > x.bucket_mask) {
    const std::size_t n = (std::size_t{x.bucket_mask} + 1) * 2;
    auto* table = static_cast<uint32_t*>(xalloc(*x.log, n * sizeof(uint32_t)));
    if (table == nullptr) return -1;
    fill_buckets(table, static_cast<uint32_t>(n));
    const uint32_t mask = static_cast<uint32_t>(n - 1);
    for (uint32_t id = 1; id < x.count; ++id) {
      uint32_t& bucket = table[x.infos[id].key & mask];
      x.infos[id].same_key = bucket;
      bucket = id;
    }
    std::free(x.buckets);
    x.buckets = table;
    x.bucket_mask = mask;
  }
  return 0;
}

bool is_head(const trans_index& x, uint32_t id) { return x.infos[id].list == id; }

// The saved boards and the path length with which the child list of node e
// is entered on e's longest paths.
void entry_values(const trans_index& x, uint32_t e, uint32_t* push, uint32_t* len) {
  if (e == root_id) {
    *push = 0;
    *len = 0;
    return;
  }
  const trans_node_info& l = x.infos[x.infos[e].list];
  // A later alternative's continuation is searched while the list's position
  // is saved; the head's continuation after it was taken off again.
  *push = l.max_push + (is_head(x, e) ? 0 : 1);
  *len = l.max_len + 1;
}

// Raises the values of the list headed by l to at least push and len, and
// those of every list below it to match.
void raise_list(trans_index& x, uint32_t l, uint32_t push, uint32_t len) {
  trans_node_info* infos = x.infos;
  if (push <= infos[l].max_push && len <= infos[l].max_len) return;
  x.work.clear();
  x.work.push_back(l);
  infos[l].max_push = std::max(infos[l].max_push, push);
  infos[l].max_len = std::max(infos[l].max_len, len);
  while (!x.work.empty()) {
    const uint32_t at = x.work.back();
    x.work.pop_back();
    x.deepest_push = std::max(x.deepest_push, infos[at].max_push);
    for (const book_node* n = infos[at].node; n != nullptr; n = n->next) {
      if (n->child == nullptr) continue;
      trans_node_info& c = infos[n->child->id];
      uint32_t p = 0, q = 0;
      entry_values(x, n->id, &p, &q);
      if (p <= c.max_push && q <= c.max_len) continue;
      c.max_push = std::max(c.max_push, p);
      c.max_len = std::max(c.max_len, q);
      x.work.push_back(n->child->id);
    }
  }
}

// True when node id is reached after a move of h's parity and leads to
// target. Every path to a node gives the same position and parity, so the
// path through each list's first entry will do.
bool leads_to(trans_index& x, uint32_t id, int h, const board& target) {
  const trans_node_info* infos = x.infos;
  std::vector<uint32_t>& path = x.path;
  path.clear();
  for (uint32_t at = id; at != root_id; at = infos[infos[at].list].first_entry) path.push_back(at);
  if (((path.size() ^ static_cast<std::size_t>(h)) & 1) != 0) return false;
  board b;
  set_initial_position(b);
  for (auto it = path.rbegin(); it != path.rend(); ++it) replay_move(b, infos[*it].node);
  return b == target;
}

// The reference's order in a list: the later alternatives as chained, then
// the head.
const book_node* first_in_order(const book_node* head) {
  return head->next != nullptr ? head->next : head;
}
const book_node* after_in_order(const book_node* head, const book_node* n) {
  if (n == head) return nullptr;
  return n->next != nullptr ? n->next : head;
}

book_node* index_find(trans_index& x, const book_node* new_node, int h, const board& target) {
  trans_node_info* infos = x.infos;
  std::vector<uint32_t>& candidates = x.candidates;
  std::vector<uint32_t>& work = x.work;
  const uint64_t key = position_key(target, h);
  candidates.clear();
  for (uint32_t id = x.buckets[key & x.bucket_mask]; id != no_id; id = infos[id].same_key)
    if (infos[id].key == key && infos[id].node != new_node && leads_to(x, id, h, target))
      candidates.push_back(id);
  if (candidates.empty()) return nullptr;
  // Every node can be reached from the first moves, and no search overflows
  // here: a single candidate is met sooner or later.
  if (candidates.size() == 1) return infos[candidates[0]].node;

  // The lists from which a candidate can be reached, found upwards through
  // the nodes that enter each list.
  const uint32_t s = new_stamp(x);
  work.clear();
  for (uint32_t c : candidates) {
    infos[c].candidate = s;
    trans_node_info& l = infos[infos[c].list];
    if (l.relevant != s) {
      l.relevant = s;
      work.push_back(infos[c].list);
    }
  }
  while (!work.empty()) {
    const uint32_t l = work.back();
    work.pop_back();
    for (uint32_t e = infos[l].first_entry; e != no_id; e = infos[e].next_entry) {
      if (e == root_id) continue;
      trans_node_info& up = infos[infos[e].list];
      if (up.relevant != s) {
        up.relevant = s;
        work.push_back(infos[e].list);
      }
    }
  }

  // The reference's walk through those lists only. A list walked without
  // a match holds none on any other path either, so each is walked once.
  std::vector<trans_walk_frame>& frames = x.frames;
  frames.clear();
  frames.push_back({x.root->child, first_in_order(x.root->child)});
  while (!frames.empty()) {
    trans_walk_frame& f = frames.back();
    const book_node* n = f.cur;
    if (n == nullptr) {
      infos[f.head->id].searched = s;
      frames.pop_back();
      continue;
    }
    f.cur = after_in_order(f.head, n);
    if (infos[n->id].candidate == s) return infos[n->id].node;
    if (n->child != nullptr) {
      const trans_node_info& c = infos[n->child->id];
      if (c.relevant == s && c.searched != s)
        frames.push_back({n->child, first_in_order(n->child)});
    }
  }
  return nullptr;
}

bool index_reaches(trans_index& x, const book_node* head, const book_node* target) {
  if (head == nullptr) return false;
  trans_node_info* infos = x.infos;
  std::vector<uint32_t>& work = x.work;
  const uint32_t goal = infos[target->id].list;
  if (head->id == goal) return true;
  // Lists on the way to the goal have shorter longest paths than the goal.
  const uint32_t limit = infos[goal].max_len;
  if (infos[head->id].max_len >= limit) return false;
  const uint32_t s = new_stamp(x);
  work.clear();
  work.push_back(head->id);
  infos[head->id].searched = s;
  while (!work.empty()) {
    const uint32_t at = work.back();
    work.pop_back();
    for (const book_node* n = infos[at].node; n != nullptr; n = n->next) {
      if (n->child == nullptr) continue;
      const uint32_t c = n->child->id;
      if (c == goal) return true;
      if (infos[c].searched != s && infos[c].max_len < limit) {
        infos[c].searched = s;
        work.push_back(c);
      }
    }
  }
  return false;
}

}  // namespace

int trans_index_init(trans_index& x, log_sink& log, trans_mode mode, book_node* root) {
  trans_index_free(x);
  x.log = &log;
  x.mode = mode;
  x.root = root;
  x.mismatches = 0;
  x.infos = static_cast<trans_node_info*>(xalloc(log, first_capacity * sizeof(trans_node_info)));
  x.buckets = static_cast<uint32_t*>(xalloc(log, first_capacity * sizeof(uint32_t)));
  if (x.infos == nullptr || x.buckets == nullptr) {
    trans_index_free(x);
    return -1;
  }
  x.capacity = first_capacity;
  fill_buckets(x.buckets, first_capacity);
  x.bucket_mask = first_capacity - 1;
  x.count = 1;
  trans_node_info& r = x.infos[root_id];
  r = trans_node_info{};
  r.node = root;
  r.list = no_id;
  r.same_key = no_id;
  r.next_entry = no_id;
  r.first_entry = no_id;
  root->id = root_id;
  x.stamp = 0;
  x.deepest_push = 0;
  return 0;
}

void trans_index_free(trans_index& x) {
  std::free(x.infos);
  std::free(x.buckets);
  x.infos = nullptr;
  x.buckets = nullptr;
  x.count = x.capacity = x.bucket_mask = 0;
}

int trans_index_add(trans_index& x, book_node* n, const book_node* owner, int h,
                    const board& after) {
  if (make_room(x) != 0) return -1;
  const uint32_t id = x.count++;
  trans_node_info& i = x.infos[id];
  i = trans_node_info{};
  i.node = n;
  i.key = position_key(after, h);
  i.same_key = x.buckets[i.key & x.bucket_mask];
  x.buckets[i.key & x.bucket_mask] = id;
  i.next_entry = no_id;
  i.first_entry = no_id;
  n->id = id;
  if (owner->child == nullptr) {
    i.list = id;
    i.first_entry = owner->id;
    x.infos[owner->id].next_entry = no_id;
    entry_values(x, owner->id, &i.max_push, &i.max_len);
    x.deepest_push = std::max(x.deepest_push, i.max_push);
  } else {
    i.list = owner->child->id;
  }
  return 0;
}

void trans_index_link(trans_index& x, const book_node* n) {
  const uint32_t l = n->child->id;
  // The list's first entry stays first: it is the path leads_to replays.
  const uint32_t first = x.infos[l].first_entry;
  x.infos[n->id].next_entry = x.infos[first].next_entry;
  x.infos[first].next_entry = n->id;
  uint32_t push = 0, len = 0;
  entry_values(x, n->id, &push, &len);
  raise_list(x, l, push, len);
}

book_node* trans_find(trans_index& x, position_stack& stack, const book_node* new_node, int h,
                      const board& target) {
  if (x.mode == trans_mode::reference || trans_index_may_overflow(x))
    return trans_search(stack, x.root->child, new_node, h, target);
  if (x.mode == trans_mode::check) {
    const int errors = stack.errors;
    book_node* literal = trans_search(stack, x.root->child, new_node, h, target);
    if (stack.errors != errors || index_find(x, new_node, h, target) != literal) ++x.mismatches;
    return literal;
  }
  return index_find(x, new_node, h, target);
}

bool trans_reaches(trans_index& x, const book_node* head, const book_node* target) {
  if (x.mode == trans_mode::reference) return continuation_reaches(head, target);
  if (x.mode == trans_mode::check) {
    const bool literal = continuation_reaches(head, target);
    if (index_reaches(x, head, target) != literal) ++x.mismatches;
    return literal;
  }
  return index_reaches(x, head, target);
}

bool trans_index_may_overflow(const trans_index& x) {
  return x.deepest_push >= uint32_t{position_stack_size};
}

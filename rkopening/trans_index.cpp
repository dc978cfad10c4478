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

long trans_mismatches = 0;

namespace {

constexpr uint32_t no_id = 0xFFFFFFFFu;
// book_root has id 0; the filed nodes count from 1.
constexpr uint32_t root_id = 0;
constexpr uint32_t first_capacity = 1024;
// Ids stay below no_id, and the tables' sizes within size_t.
constexpr uint32_t most_nodes = 0x7FFFFFFFu;

// One filed node. The fields from first_entry on describe the node's list
// when the node is the list's head (the list is known by its head's id).
struct node_info {
  book_node* node;
  uint64_t key;          // position_key of the position after the node
  uint32_t list;         // id of the head of the node's list
  uint32_t same_key;     // next node in the same key bucket
  uint32_t next_entry;   // next node whose child list is this node's child list
  uint32_t candidate;    // stamp: the node matches the current search
  uint32_t first_entry;  // a node whose child list this is (root_id: the first moves)
  uint32_t max_push;     // most boards saved on entering the list, over all paths
  uint32_t max_len;      // most nodes on a path to the list
  uint32_t relevant;     // stamp: a candidate can be reached from the list
  uint32_t searched;     // stamp: the list has been walked
};

trans_mode mode = trans_mode::index;
node_info* infos = nullptr;
uint32_t count = 0;
uint32_t capacity = 0;
uint32_t* buckets = nullptr;
uint32_t bucket_mask = 0;
uint32_t stamp = 0;
// The largest max_push of any list.
uint32_t deepest_push = 0;

// Work lists, kept between calls.
std::vector<uint32_t> work;
std::vector<uint32_t> candidates;
std::vector<uint32_t> path;
struct frame {
  const book_node* head;
  const book_node* cur;
};
std::vector<frame> frames;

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

uint32_t new_stamp() {
  if (++stamp == 0) {
    for (uint32_t i = 0; i < count; ++i) {
      infos[i].candidate = 0;
      infos[i].relevant = 0;
      infos[i].searched = 0;
    }
    stamp = 1;
  }
  return stamp;
}

void fill_buckets(uint32_t* table, uint32_t n) {
  for (uint32_t i = 0; i < n; ++i) table[i] = no_id;
}

// Room for one more node: the node table and the key buckets (at most one
// node per bucket on average) grow by doubling.
int make_room() {
  if (count >= most_nodes) {
    log_msg("memory exhausted");
    return -1;
  }
  if (count == capacity) {
    const std::size_t bigger = std::size_t{capacity} * 2;
    auto* table = static_cast<node_info*>(xalloc(bigger * sizeof(node_info)));
    if (table == nullptr) return -1;
    std::memcpy(table, infos, std::size_t{count} * sizeof(node_info));
    std::free(infos);
    infos = table;
    capacity = static_cast<uint32_t>(bigger);
  }
  if (count > bucket_mask) {
    const std::size_t n = (std::size_t{bucket_mask} + 1) * 2;
    auto* table = static_cast<uint32_t*>(xalloc(n * sizeof(uint32_t)));
    if (table == nullptr) return -1;
    fill_buckets(table, static_cast<uint32_t>(n));
    const uint32_t mask = static_cast<uint32_t>(n - 1);
    for (uint32_t id = 1; id < count; ++id) {
      uint32_t& bucket = table[infos[id].key & mask];
      infos[id].same_key = bucket;
      bucket = id;
    }
    std::free(buckets);
    buckets = table;
    bucket_mask = mask;
  }
  return 0;
}

bool is_head(uint32_t id) { return infos[id].list == id; }

// The saved boards and the path length with which the child list of node e
// is entered on e's longest paths.
void entry_values(uint32_t e, uint32_t* push, uint32_t* len) {
  if (e == root_id) {
    *push = 0;
    *len = 0;
    return;
  }
  const node_info& l = infos[infos[e].list];
  // A later alternative's continuation is searched while the list's position
  // is saved; the head's continuation after it was taken off again.
  *push = l.max_push + (is_head(e) ? 0 : 1);
  *len = l.max_len + 1;
}

// Raises the values of the list headed by l to at least push and len, and
// those of every list below it to match.
void raise_list(uint32_t l, uint32_t push, uint32_t len) {
  if (push <= infos[l].max_push && len <= infos[l].max_len) return;
  work.clear();
  work.push_back(l);
  infos[l].max_push = std::max(infos[l].max_push, push);
  infos[l].max_len = std::max(infos[l].max_len, len);
  while (!work.empty()) {
    const uint32_t x = work.back();
    work.pop_back();
    deepest_push = std::max(deepest_push, infos[x].max_push);
    for (const book_node* n = infos[x].node; n != nullptr; n = n->next) {
      if (n->child == nullptr) continue;
      node_info& c = infos[n->child->id];
      uint32_t p = 0, q = 0;
      entry_values(n->id, &p, &q);
      if (p <= c.max_push && q <= c.max_len) continue;
      c.max_push = std::max(c.max_push, p);
      c.max_len = std::max(c.max_len, q);
      work.push_back(n->child->id);
    }
  }
}

// True when node id is reached after a move of h's parity and leads to
// target. Every path to a node gives the same position and parity, so the
// path through each list's first entry will do.
bool leads_to(uint32_t id, int h, const board& target) {
  path.clear();
  for (uint32_t x = id; x != root_id; x = infos[infos[x].list].first_entry) path.push_back(x);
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

book_node* index_find(const book_node* new_node, int h, const board& target) {
  const uint64_t key = position_key(target, h);
  candidates.clear();
  for (uint32_t id = buckets[key & bucket_mask]; id != no_id; id = infos[id].same_key)
    if (infos[id].key == key && infos[id].node != new_node && leads_to(id, h, target))
      candidates.push_back(id);
  if (candidates.empty()) return nullptr;
  // Every node can be reached from the first moves, and no search overflows
  // here: a single candidate is met sooner or later.
  if (candidates.size() == 1) return infos[candidates[0]].node;

  // The lists from which a candidate can be reached, found upwards through
  // the nodes that enter each list.
  const uint32_t s = new_stamp();
  work.clear();
  for (uint32_t c : candidates) {
    infos[c].candidate = s;
    node_info& l = infos[infos[c].list];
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
      node_info& up = infos[infos[e].list];
      if (up.relevant != s) {
        up.relevant = s;
        work.push_back(infos[e].list);
      }
    }
  }

  // The reference's walk through those lists only. A list walked without
  // a match holds none on any other path either, so each is walked once.
  frames.clear();
  frames.push_back({book_root.child, first_in_order(book_root.child)});
  while (!frames.empty()) {
    frame& f = frames.back();
    const book_node* n = f.cur;
    if (n == nullptr) {
      infos[f.head->id].searched = s;
      frames.pop_back();
      continue;
    }
    f.cur = after_in_order(f.head, n);
    if (infos[n->id].candidate == s) return infos[n->id].node;
    if (n->child != nullptr) {
      const node_info& c = infos[n->child->id];
      if (c.relevant == s && c.searched != s)
        frames.push_back({n->child, first_in_order(n->child)});
    }
  }
  return nullptr;
}

bool index_reaches(const book_node* head, const book_node* target) {
  if (head == nullptr) return false;
  const uint32_t goal = infos[target->id].list;
  if (head->id == goal) return true;
  // Lists on the way to the goal have shorter longest paths than the goal.
  const uint32_t limit = infos[goal].max_len;
  if (infos[head->id].max_len >= limit) return false;
  const uint32_t s = new_stamp();
  work.clear();
  work.push_back(head->id);
  infos[head->id].searched = s;
  while (!work.empty()) {
    const uint32_t x = work.back();
    work.pop_back();
    for (const book_node* n = infos[x].node; n != nullptr; n = n->next) {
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

int trans_index_init(trans_mode search) {
  trans_index_free();
  mode = search;
  infos = static_cast<node_info*>(xalloc(first_capacity * sizeof(node_info)));
  buckets = static_cast<uint32_t*>(xalloc(first_capacity * sizeof(uint32_t)));
  if (infos == nullptr || buckets == nullptr) {
    trans_index_free();
    return -1;
  }
  capacity = first_capacity;
  fill_buckets(buckets, first_capacity);
  bucket_mask = first_capacity - 1;
  count = 1;
  infos[root_id] = node_info{};
  infos[root_id].node = &book_root;
  infos[root_id].list = no_id;
  infos[root_id].same_key = no_id;
  infos[root_id].next_entry = no_id;
  infos[root_id].first_entry = no_id;
  book_root.id = root_id;
  stamp = 0;
  deepest_push = 0;
  return 0;
}

void trans_index_free() {
  std::free(infos);
  std::free(buckets);
  infos = nullptr;
  buckets = nullptr;
  count = capacity = bucket_mask = 0;
}

int trans_index_add(book_node* n, const book_node* owner, int h, const board& after) {
  if (make_room() != 0) return -1;
  const uint32_t id = count++;
  node_info& i = infos[id];
  i = node_info{};
  i.node = n;
  i.key = position_key(after, h);
  i.same_key = buckets[i.key & bucket_mask];
  buckets[i.key & bucket_mask] = id;
  i.next_entry = no_id;
  i.first_entry = no_id;
  n->id = id;
  if (owner->child == nullptr) {
    i.list = id;
    i.first_entry = owner->id;
    infos[owner->id].next_entry = no_id;
    entry_values(owner->id, &i.max_push, &i.max_len);
    deepest_push = std::max(deepest_push, i.max_push);
  } else {
    i.list = owner->child->id;
  }
  return 0;
}

void trans_index_link(const book_node* n) {
  const uint32_t l = n->child->id;
  // The list's first entry stays first: it is the path leads_to replays.
  const uint32_t first = infos[l].first_entry;
  infos[n->id].next_entry = infos[first].next_entry;
  infos[first].next_entry = n->id;
  uint32_t push = 0, len = 0;
  entry_values(n->id, &push, &len);
  raise_list(l, push, len);
}

book_node* trans_find(const book_node* new_node, int h, const board& target) {
  if (mode == trans_mode::reference || trans_index_may_overflow())
    return trans_search(book_root.child, new_node, h, target);
  if (mode == trans_mode::check) {
    const int errors = position_stack_errors;
    book_node* literal = trans_search(book_root.child, new_node, h, target);
    if (position_stack_errors != errors || index_find(new_node, h, target) != literal)
      ++trans_mismatches;
    return literal;
  }
  return index_find(new_node, h, target);
}

bool trans_reaches(const book_node* head, const book_node* target) {
  if (mode == trans_mode::reference) return continuation_reaches(head, target);
  if (mode == trans_mode::check) {
    const bool literal = continuation_reaches(head, target);
    if (index_reaches(head, target) != literal) ++trans_mismatches;
    return literal;
  }
  return index_reaches(head, target);
}

bool trans_index_may_overflow() { return deepest_push >= uint32_t{position_stack_size}; }

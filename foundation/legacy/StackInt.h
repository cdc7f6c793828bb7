#pragma once
// st_StackInt: a circular doubly linked list of ints, the working polygon of
// the older triangulation and convex-splitting code (named a stack there).
// A ring is reached through any of its nodes; a ring of one node points to
// itself both ways; null is the empty ring. Nodes come from calloc one at a
// time and go back with free; the ring owns nothing else.

struct st_StackInt {
  int value;
  st_StackInt* next;
  st_StackInt* prev;
};

// A ring of n nodes holding values[0..n-1] in next order; returns the node
// of values[0]; null for n <= 0.
st_StackInt* createStackInt(const int* values, int n);

// A ring holding 0, 1, ..., n-1; null for n <= 0.
st_StackInt* createStackInt123(int n);

// Inserts a new node with value just before node (at the end of the ring
// when node is its start) and returns it; a null ring gives null and creates
// nothing.
st_StackInt* includeStackInt(st_StackInt* node, int value);

// Unlinks node from its ring (joining its neighbours) and frees it; the
// caller keeps another node of the ring. Null does nothing.
void deleteStackInt(st_StackInt* node);

// Frees every node of the ring; null does nothing.
void freeStackInt(st_StackInt* node);

// Writes the ring's values, from node in next order, into buffer and
// returns the buffer. On entry *n is the buffer's size in items; a ring with
// more nodes than that gets a new zero-filled buffer of (ring size + 16)
// items in place of the old one, which is freed. On return *n is the ring
// size (0 for a null ring, whose buffer comes back unchanged). The ring stays.
int* releaseStackInt(st_StackInt* node, int* buffer, int* n);

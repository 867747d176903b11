// PtrList: the ordered container of untyped element pointers shared by the
// host and the windowed components. Positions are 0-based and dense; the
// list owns its nodes only, never the elements.
#pragma once

#include <stdint.h>

class PtrList {
public:
    PtrList() = default;
    ~PtrList();
    PtrList(const PtrList&) = delete;
    PtrList& operator=(const PtrList&) = delete;

    // Appends at the tail; returns the new element's index (-1 when no node
    // could be allocated, which leaves the list as it was).
    int add(void* element);
    // The element at index, or null when out of range.
    void* get(int index);
    // Unlinks the node at index; returns index, or -1 when there is none.
    int remove(int index);
    // -1: new head (result 0); an existing index i: right after it (result
    // i + 1); any other index: appended as by add.
    int insert(void* element, int index);
    // Head or tail element (null when empty); moves the cursor there.
    void* rewind();
    void* seekEnd();

    // Owners read the count directly to loop over the elements.
    int32_t count = 0;

private:
    struct Node {
        void* element;
        Node* previous;
        Node* next;
    };

    Node* nodeAt(int index);

    Node* m_head = nullptr;
    Node* m_tail = nullptr;
    // The node last visited and its index: walks start from whichever of
    // head, tail and cursor is nearest, so loops of get(i) stay linear.
    Node* m_cursor = nullptr;
    int m_cursorIndex = -1;
};

// PtrList: a doubly linked chain of nodes addressed by position.
#include "ptr_list.h"

#include <cstdlib>

// Keeps a doubly linked chain together with a cursor, the last node visited and its index. Lookups
// by position go through nodeAt, which leaves the cursor where it ended, so a nearby lookup next
// time is short. Every change must keep head, tail, count and cursor index in step, or later walks
// land on the wrong element. The destructor reads each next pointer before freeing its node.
PtrList::~PtrList()
{
    Node* node = m_head;
    while (node) {
        Node* next = node->next;
        free(node);
        node = next;
    }
}

PtrList::Node* PtrList::nodeAt(int index)
{
    if (index < 0 || index >= count)
        return nullptr;
    Node* node = m_head;
    int at = 0;
    // best is the number of steps from the chosen start. With count 10, index 6 and the cursor at
    // 5, the head needs 6 steps, the tail 3 and the cursor 1, so the walk starts at the cursor.
    int best = index;
    if (count - 1 - index < best) {
        node = m_tail;
        at = count - 1;
        best = count - 1 - index;
    }
    if (m_cursor && std::abs(index - m_cursorIndex) < best) {
        node = m_cursor;
        at = m_cursorIndex;
    }
    for (; at < index; ++at)
        node = node->next;
    for (; at > index; --at)
        node = node->previous;
    m_cursor = node;
    m_cursorIndex = index;
    return node;
}

int PtrList::add(void* element)
{
    Node* node = static_cast<Node*>(malloc(sizeof(Node)));
    if (!node)
        return -1;
    *node = Node{element, m_tail, nullptr};
    if (m_tail)
        m_tail->next = node;
    else
        m_head = node;
    m_tail = node;
    m_cursor = node;
    m_cursorIndex = count;
    return ++count - 1;
}

void* PtrList::get(int index)
{
    Node* node = nodeAt(index);
    return node ? node->element : nullptr;
}

int PtrList::remove(int index)
{
    Node* node = nodeAt(index);
    if (!node)
        return -1;
    if (node->previous)
        node->previous->next = node->next;
    else
        m_head = node->next;
    if (node->next)
        node->next->previous = node->previous;
    else
        m_tail = node->previous;
    // The cursor moves to the previous node, or at the head to the next one,
    // which then takes index 0.
    m_cursor = node->previous ? node->previous : node->next;
    m_cursorIndex = node->previous ? index - 1 : (m_cursor ? 0 : -1);
    free(node);
    --count;
    return index;
}

int PtrList::insert(void* element, int index)
{
    Node* after = index == -1 ? nullptr : nodeAt(index);
    // An index out of range appends, and so does -1 on an empty list, where there is no old head
    // to link to.
    if (!after && (index != -1 || !m_head))
        return add(element);
    Node* node = static_cast<Node*>(malloc(sizeof(Node)));
    if (!node)
        return -1;
    if (!after) {
        *node = Node{element, nullptr, m_head};
        m_head->previous = node;
        m_head = node;
        // The cursor stays on the old head, now one further along.
        if (m_cursor)
            ++m_cursorIndex;
        ++count;
        return 0;
    }
    *node = Node{element, after, after->next};
    // nodeAt left the cursor on after, and the new node comes behind it, so the cursor's index
    // still holds.
    if (after->next)
        after->next->previous = node;
    else
        m_tail = node;
    after->next = node;
    ++count;
    return index + 1;
}

void* PtrList::rewind()
{
    m_cursor = m_head;
    m_cursorIndex = m_head ? 0 : -1;
    return m_head ? m_head->element : nullptr;
}

void* PtrList::seekEnd()
{
    m_cursor = m_tail;
    m_cursorIndex = m_tail ? count - 1 : -1;
    return m_tail ? m_tail->element : nullptr;
}

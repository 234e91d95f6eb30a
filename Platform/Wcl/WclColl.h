// The container templates the suite uses: arrays, doubly linked lists with
// POSITION cursors and small maps. Header-only, so every module instantiates
// its own; their layout never crosses an exported interface.
#pragma once
#include "WclDefs.h"
#include "WclString.h"

#include <new>
#include <utility>
#include <vector>

// A growable array over std::vector. GetAt, SetAt and RemoveAt check the index, SetAtGrow and
// InsertAt extend the array to reach it, and ElementAt and operator[] go straight to the vector,
// so they need an index in range. Adding or removing can move elements: references and GetData
// pointers obtained earlier may then be invalid.
template <class TYPE, class ARG_TYPE = const TYPE&>
class CArray {
public:
    CArray() {}
    virtual ~CArray() {}
    CArray(const CArray&) = delete;
    CArray& operator=(const CArray&) = delete;

    INT_PTR GetSize() const { return (INT_PTR)m_items.size(); }
    INT_PTR GetCount() const { return GetSize(); }
    BOOL IsEmpty() const { return m_items.empty(); }
    // -1 for an empty array, so a loop running up to and including it does nothing.
    INT_PTR GetUpperBound() const { return GetSize() - 1; }
    // A negative size counts as 0. Added elements are value-initialised, so numbers and pointers
    // start at zero. The second argument has no effect.
    void SetSize(INT_PTR nNewSize, INT_PTR = -1) { m_items.resize(nNewSize < 0 ? 0 : (size_t)nNewSize); }
    void RemoveAll() { m_items.clear(); }
    void FreeExtra() { m_items.shrink_to_fit(); }

    // Out-of-range reads give a default value instead of undefined behaviour.
    TYPE GetAt(INT_PTR i) const { return Valid(i) ? m_items[(size_t)i] : TYPE(); }
    // An index out of range is ignored without notice; SetAtGrow is the call that extends.
    void SetAt(INT_PTR i, ARG_TYPE e)
    {
        if (Valid(i)) m_items[(size_t)i] = e;
    }
    TYPE& ElementAt(INT_PTR i) { return m_items[(size_t)i]; }
    const TYPE& ElementAt(INT_PTR i) const { return m_items[(size_t)i]; }
    TYPE& operator[](INT_PTR i) { return m_items[(size_t)i]; }
    const TYPE& operator[](INT_PTR i) const { return m_items[(size_t)i]; }
    TYPE* GetData() { return m_items.empty() ? nullptr : m_items.data(); }
    const TYPE* GetData() const { return m_items.empty() ? nullptr : m_items.data(); }

    void SetAtGrow(INT_PTR i, ARG_TYPE e)
    {
        if (i < 0) return;
        // Setting index 5 of a 3-element array makes it 6 long, with default values at 3 and 4.
        if ((size_t)i >= m_items.size()) m_items.resize((size_t)i + 1);
        m_items[(size_t)i] = e;
    }
    INT_PTR Add(ARG_TYPE e)
    {
        m_items.push_back(e);
        return GetUpperBound();
    }
    // Returns the index of the first appended element, which is the size before the call.
    INT_PTR Append(const CArray& src)
    {
        INT_PTR old = GetSize();
        m_items.insert(m_items.end(), src.m_items.begin(), src.m_items.end());
        return old;
    }
    void Copy(const CArray& src)
    {
        if (&src != this) m_items = src.m_items;
    }
    void InsertAt(INT_PTR i, ARG_TYPE e, INT_PTR nCount = 1)
    {
        if (i < 0 || nCount <= 0) return;
        // Inserting 2 copies at index 5 of a 3-element array first pads it to 5 and ends with 7.
        // An index equal to the size simply appends.
        if ((size_t)i > m_items.size()) m_items.resize((size_t)i);
        m_items.insert(m_items.begin() + i, (size_t)nCount, e);
    }
    void RemoveAt(INT_PTR i, INT_PTR nCount = 1)
    {
        if (!Valid(i) || nCount <= 0) return;
        // Cuts the count to what is left: with 5 elements, RemoveAt(3, 10) removes 2. Subtracting,
        // instead of adding i and nCount, cannot overflow on a huge count.
        if (nCount > GetSize() - i) nCount = GetSize() - i;
        m_items.erase(m_items.begin() + i, m_items.begin() + i + nCount);
    }

private:
    bool Valid(INT_PTR i) const { return i >= 0 && (size_t)i < m_items.size(); }
    std::vector<TYPE> m_items;
};

// The two pointer arrays hold bare pointers: removing an element or destroying the array does not
// delete what it points to.
class CPtrArray : public CArray<void*, void*> {};
class CObArray : public CArray<CObject*, CObject*> {};
class CStringArray : public CArray<CString, LPCSTR> {};
class CDWordArray : public CArray<DWORD, DWORD> {};
class CUIntArray : public CArray<UINT, UINT> {};
class CWordArray : public CArray<WORD, WORD> {};
class CByteArray : public CArray<BYTE, BYTE> {};

// A doubly linked list whose nodes come from blocks of nBlockSize, kept on a
// free list for reuse: one heap allocation per block instead of one per
// element. A node never moves, so a POSITION stays valid until its element is
// removed. Elements are built in place when added and destroyed when removed;
// the blocks go when the list is emptied.
template <class TYPE, class ARG_TYPE = const TYPE&>
class CList {
    // The union keeps the element from being built or destroyed along with the node: NewNode
    // builds it, FreeNode or RemoveAll destroys it. On the free list only pNext has a meaning.
    struct Node {
        Node* pNext;
        Node* pPrev;
        union {
            TYPE data;  // alive only while the node is on the list
        };
        Node() {}
        ~Node() {}
    };
    // Header of one allocation, aligned like Node so that the nodes can start right behind it.
    struct alignas(Node) Block {
        Block* pNext;
    };

public:
    // A size of zero or less would make blocks without nodes, leaving NewNode nothing to take, so
    // it becomes 10.
    explicit CList(INT_PTR nBlockSize = 10) : m_nBlockSize(nBlockSize > 0 ? nBlockSize : 10) {}
    virtual ~CList() { RemoveAll(); }
    CList(const CList&) = delete;
    CList& operator=(const CList&) = delete;

    INT_PTR GetCount() const { return m_nCount; }
    INT_PTR GetSize() const { return m_nCount; }
    BOOL IsEmpty() const { return m_nCount == 0; }

    // The head and tail calls, RemoveHead and RemoveTail included, need a list that is not empty;
    // they do not check.
    TYPE& GetHead() { return m_pHead->data; }
    const TYPE& GetHead() const { return m_pHead->data; }
    TYPE& GetTail() { return m_pTail->data; }
    const TYPE& GetTail() const { return m_pTail->data; }

    TYPE RemoveHead()
    {
        // Moved out first, because FreeNode destroys the element and may release its memory.
        TYPE v(std::move(m_pHead->data));
        FreeNode(m_pHead);
        return v;
    }
    TYPE RemoveTail()
    {
        TYPE v(std::move(m_pTail->data));
        FreeNode(m_pTail);
        return v;
    }

    // On an empty list the new node becomes the tail as well as the head.
    POSITION AddHead(ARG_TYPE e)
    {
        Node* n = NewNode(m_pHead, nullptr, e);
        if (m_pHead)
            m_pHead->pPrev = n;
        else
            m_pTail = n;
        m_pHead = n;
        return Pos(n);
    }
    POSITION AddTail(ARG_TYPE e)
    {
        Node* n = NewNode(nullptr, m_pTail, e);
        if (m_pTail)
            m_pTail->pNext = n;
        else
            m_pHead = n;
        m_pTail = n;
        return Pos(n);
    }
    // Counted, so that a list appended to itself doubles once instead of
    // chasing its own growing tail.
    void AddTail(CList* pNewList)
    {
        if (!pNewList) return;
        Node* n = pNewList->m_pHead;
        // The count is read once: a list A, B appended to itself takes two steps and ends as A, B,
        // A, B.
        for (INT_PTR i = pNewList->m_nCount; i > 0; --i, n = n->pNext) AddTail(n->data);
    }
    // Destroys the elements while their links can still be followed, then forgets the free list,
    // since its nodes lie in the blocks being released. The list can be used again; the next add
    // allocates a new block.
    void RemoveAll()
    {
        for (Node* n = m_pHead; n; n = n->pNext) n->data.~TYPE();
        m_pHead = m_pTail = nullptr;
        m_nCount = 0;
        m_pFree = nullptr;
        while (m_pBlocks) {
            Block* next = m_pBlocks->pNext;
            ::operator delete(m_pBlocks);
            m_pBlocks = next;
        }
    }

    POSITION GetHeadPosition() const { return Pos(m_pHead); }
    POSITION GetTailPosition() const { return Pos(m_pTail); }
    // Returns the element at rPos and moves rPos to the next one, or to NULL after the last. rPos
    // must not be NULL on entry. Since the cursor has already moved on, a loop may remove the
    // element just returned through a saved copy of its position.
    TYPE& GetNext(POSITION& rPos)
    {
        Node* n = NodeOf(rPos);
        rPos = Pos(n->pNext);
        return n->data;
    }
    const TYPE& GetNext(POSITION& rPos) const
    {
        Node* n = NodeOf(rPos);
        rPos = Pos(n->pNext);
        return n->data;
    }
    // The same walk towards the head; rPos becomes NULL after the first element.
    TYPE& GetPrev(POSITION& rPos)
    {
        Node* n = NodeOf(rPos);
        rPos = Pos(n->pPrev);
        return n->data;
    }
    const TYPE& GetPrev(POSITION& rPos) const
    {
        Node* n = NodeOf(rPos);
        rPos = Pos(n->pPrev);
        return n->data;
    }
    TYPE& GetAt(POSITION pos) { return NodeOf(pos)->data; }
    const TYPE& GetAt(POSITION pos) const { return NodeOf(pos)->data; }
    void SetAt(POSITION pos, ARG_TYPE e) { NodeOf(pos)->data = e; }
    // NULL is ignored. A position whose element is already gone is not detected.
    void RemoveAt(POSITION pos)
    {
        if (pos) FreeNode(NodeOf(pos));
    }

    // A NULL position means the front of the list; for InsertAfter it means the end.
    POSITION InsertBefore(POSITION pos, ARG_TYPE e)
    {
        if (!pos) return AddHead(e);
        Node* at = NodeOf(pos);
        Node* n = NewNode(at, at->pPrev, e);
        if (at->pPrev)
            at->pPrev->pNext = n;
        else
            m_pHead = n;
        // Comes last, because the lines above still need the old at->pPrev.
        at->pPrev = n;
        return Pos(n);
    }
    POSITION InsertAfter(POSITION pos, ARG_TYPE e)
    {
        if (!pos) return AddTail(e);
        Node* at = NodeOf(pos);
        Node* n = NewNode(at->pNext, at, e);
        if (at->pNext)
            at->pNext->pPrev = n;
        else
            m_pTail = n;
        at->pNext = n;
        return Pos(n);
    }

    // The search begins behind startAfter, so passing the last hit finds the next duplicate: in 7,
    // 3, 7 the first call for 7 gives the first element and the second call gives the third.
    POSITION Find(ARG_TYPE value, POSITION startAfter = nullptr) const
    {
        Node* n = startAfter ? NodeOf(startAfter)->pNext : m_pHead;
        for (; n; n = n->pNext) {
            if (n->data == value) return Pos(n);
        }
        return nullptr;
    }
    // Walks from the head, so the cost grows with the index; NULL when it is out of range.
    POSITION FindIndex(INT_PTR nIndex) const
    {
        if (nIndex < 0 || nIndex >= m_nCount) return nullptr;
        Node* n = m_pHead;
        while (nIndex-- > 0) n = n->pNext;
        return Pos(n);
    }

private:
    // A POSITION is the node's address, and NULL stands for no node.
    static POSITION Pos(Node* n) { return reinterpret_cast<POSITION>(n); }
    static Node* NodeOf(POSITION p) { return reinterpret_cast<Node*>(p); }

    // The element is built before the node leaves the free list, so the
    // value may be one of this list's own elements.
    Node* NewNode(Node* pNext, Node* pPrev, ARG_TYPE e)
    {
        if (!m_pFree) GrowFreeList();
        Node* n = m_pFree;
        ::new (static_cast<void*>(&n->data)) TYPE(e);
        // If the element's constructor throws, this line is not reached: the node stays free and
        // the list keeps its links and count.
        m_pFree = n->pNext;
        n->pNext = pNext;
        n->pPrev = pPrev;
        ++m_nCount;
        return n;
    }
    void GrowFreeList()
    {
        void* raw = ::operator new(sizeof(Block) + sizeof(Node) * (size_t)m_nBlockSize);
        Block* b = static_cast<Block*>(raw);
        // Entered in the chain at once, so that RemoveAll releases it.
        b->pNext = m_pBlocks;
        m_pBlocks = b;
        Node* nodes = reinterpret_cast<Node*>(b + 1);
        // Pushed from the last node to the first so that they are handed out in address order:
        // with a block size of 3 the pushes are 2, 1, 0 and the free list reads 0, 1, 2.
        for (INT_PTR i = m_nBlockSize - 1; i >= 0; --i) {
            Node* n = ::new (static_cast<void*>(nodes + i)) Node;
            n->pNext = m_pFree;
            m_pFree = n;
        }
    }
    // Takes the node out of the chain, moving the head or tail where a neighbour is missing,
    // destroys the element and puts the node on top of the free list, where the next add picks it
    // up.
    void FreeNode(Node* n)
    {
        if (n->pPrev)
            n->pPrev->pNext = n->pNext;
        else
            m_pHead = n->pNext;
        if (n->pNext)
            n->pNext->pPrev = n->pPrev;
        else
            m_pTail = n->pPrev;
        n->data.~TYPE();
        n->pNext = m_pFree;
        m_pFree = n;
        // This can release the block holding n, so n must not be used afterwards. Head and tail
        // are both null by then, so RemoveAll destroys no element twice.
        if (--m_nCount == 0) RemoveAll();  // an emptied list gives its blocks back
    }

    Node* m_pHead = nullptr;
    Node* m_pTail = nullptr;
    INT_PTR m_nCount = 0;
    Node* m_pFree = nullptr;
    Block* m_pBlocks = nullptr;
    INT_PTR m_nBlockSize;
};

// The pointer lists do not own their targets: removing an entry leaves the object alive.
class CPtrList : public CList<void*, void*> {
public:
    explicit CPtrList(INT_PTR nBlockSize = 10) : CList(nBlockSize) {}
};
class CObList : public CList<CObject*, CObject*> {
public:
    explicit CObList(INT_PTR nBlockSize = 10) : CList(nBlockSize) {}
};
class CStringList : public CList<CString, LPCSTR> {
public:
    explicit CStringList(INT_PTR nBlockSize = 10) : CList(nBlockSize) {}
};

// A small associative container; insertion order is kept for iteration.
template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
class CMap {
public:
    CMap() {}
    virtual ~CMap() {}
    CMap(const CMap&) = delete;
    CMap& operator=(const CMap&) = delete;

    INT_PTR GetCount() const { return (INT_PTR)m_items.size(); }
    INT_PTR GetSize() const { return GetCount(); }
    BOOL IsEmpty() const { return m_items.empty(); }

    // rValue keeps its old value when the key is missing.
    BOOL Lookup(ARG_KEY key, VALUE& rValue) const
    {
        INT_PTR i = IndexOf(key);
        if (i < 0) return FALSE;
        rValue = m_items[(size_t)i].second;
        return TRUE;
    }
    // A missing key is added with a default value, so even reading through this operator can grow
    // the map; Lookup tests without adding. The reference holds only until the next insertion or
    // removal, which may move the entries.
    VALUE& operator[](ARG_KEY key)
    {
        INT_PTR i = IndexOf(key);
        if (i >= 0) return m_items[(size_t)i].second;
        m_items.emplace_back(KEY(key), VALUE());
        return m_items.back().second;
    }
    void SetAt(ARG_KEY key, ARG_VALUE value) { (*this)[key] = value; }
    BOOL RemoveKey(ARG_KEY key)
    {
        INT_PTR i = IndexOf(key);
        if (i < 0) return FALSE;
        // Later entries move down by one, so positions held for them shift too: after removing the
        // first of three, position 2 means the former third.
        m_items.erase(m_items.begin() + i);
        return TRUE;
    }
    void RemoveAll() { m_items.clear(); }

    // Positions are 1-based indexes, so NULL ends the walk.
    POSITION GetStartPosition() const { return m_items.empty() ? nullptr : reinterpret_cast<POSITION>((INT_PTR)1); }
    // With two entries, position 1 reads index 0 and becomes 2, then position 2 reads index 1 and
    // becomes NULL. A position outside the map becomes NULL and leaves rKey and rValue alone.
    void GetNextAssoc(POSITION& rPos, KEY& rKey, VALUE& rValue) const
    {
        INT_PTR i = reinterpret_cast<INT_PTR>(rPos) - 1;
        if (i < 0 || i >= GetCount()) {
            rPos = nullptr;
            return;
        }
        rKey = m_items[(size_t)i].first;
        rValue = m_items[(size_t)i].second;
        rPos = (i + 1 < GetCount()) ? reinterpret_cast<POSITION>(i + 2) : nullptr;
    }

private:
    // A linear search, suited to small maps. Keys stay unique because new entries are added only
    // by operator[], which searches here first.
    INT_PTR IndexOf(ARG_KEY key) const
    {
        for (size_t i = 0; i < m_items.size(); ++i) {
            if (m_items[i].first == key) return (INT_PTR)i;
        }
        return -1;
    }
    std::vector<std::pair<KEY, VALUE>> m_items;
};

// In the maps with void* values, removing an entry does not free what the value points to.
class CMapStringToPtr : public CMap<CString, LPCSTR, void*, void*> {};
class CMapStringToString : public CMap<CString, LPCSTR, CString, LPCSTR> {};
class CMapPtrToPtr : public CMap<void*, void*, void*, void*> {};
class CMapWordToPtr : public CMap<WORD, WORD, void*, void*> {};

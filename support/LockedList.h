// The one list type for every object list of the game: each operation takes the list's
// own re-entrant lock, and the list's owner owns the elements (DeleteAt, DeleteAll).
#pragma once

#include <cstdint>
#include <mutex>

#include "support/SharedWord.h"

template <typename T>
class CLockedList {
public:
    static constexpr int kBlockSize = 10;

    // Holds the list's lock for the life of the scope.
    class CHold {
    public:
        explicit CHold(const CLockedList& list) : m_list(list) { m_list.Lock(); }
        ~CHold() { m_list.Unlock(); }
        CHold(const CHold&) = delete;
        CHold& operator=(const CHold&) = delete;

    private:
        const CLockedList& m_list;
    };

    CLockedList() = default;
    CLockedList(const CLockedList&) = delete;
    CLockedList& operator=(const CLockedList&) = delete;
    virtual ~CLockedList() { FreeBlocks(); }

    // Read without the lock: a loop bound that callers read afresh on every pass.
    int GetCount() const { return m_nCount; }

    T* GetAt(int nIndex) const {
        CHold hold(*this);
        SNode* pNode = FindNode(nIndex);
        return pNode ? pNode->pElement : nullptr;
    }

    void AddTail(T* pElement) {
        CHold hold(*this);
        LinkTail(pElement);
    }

    // Creates the element under the lock, so it is in the list by the time anyone
    // can see it.
    T* AddNew() {
        CHold hold(*this);
        T* pElement = new T();
        LinkTail(pElement);
        return pElement;
    }

    T* RemoveAt(int nIndex) {
        CHold hold(*this);
        SNode* pNode = FindNode(nIndex);
        return pNode ? Unlink(pNode) : nullptr;
    }

    T* RemoveTail() {
        CHold hold(*this);
        return m_pTail ? Unlink(m_pTail) : nullptr;
    }

    void DeleteAt(int nIndex) {
        CHold hold(*this);
        if (SNode* pNode = FindNode(nIndex))
            delete Unlink(pNode);
    }

    // Last-added first, in one hold of the lock.
    void DeleteAll() {
        CHold hold(*this);
        while (m_pTail)
            delete Unlink(m_pTail);
    }

    void Lock() const { m_cs.lock(); }
    void Unlock() const { m_cs.unlock(); }

    // How many node blocks the pool holds now.
    int GetBlockCount() const {
        CHold hold(*this);
        int n = 0;
        for (SBlock* pBlock = m_pBlocks; pBlock; pBlock = pBlock->pNext)
            ++n;
        return n;
    }

private:
    struct SNode {
        SNode* pNext = nullptr;
        SNode* pPrev = nullptr;
        T* pElement = nullptr;
    };
    struct SBlock {
        SBlock* pNext = nullptr;
        SNode aNodes[kBlockSize];
    };

    SNode* FindNode(int nIndex) const {
        if (nIndex < 0 || nIndex >= m_nCount)
            return nullptr;
        SNode* pNode = m_pHead;
        for (int i = 0; i < nIndex; ++i)
            pNode = pNode->pNext;
        return pNode;
    }

    void LinkTail(T* pElement) {
        if (!m_pFree) {
            SBlock* pBlock = new SBlock;
            pBlock->pNext = m_pBlocks;
            m_pBlocks = pBlock;
            // Pushed in reverse so the nodes are handed out in the order they lie.
            for (int i = kBlockSize - 1; i >= 0; --i) {
                pBlock->aNodes[i].pNext = m_pFree;
                m_pFree = &pBlock->aNodes[i];
            }
        }
        SNode* pNode = m_pFree;
        m_pFree = pNode->pNext;
        pNode->pPrev = m_pTail;
        pNode->pNext = nullptr;
        pNode->pElement = pElement;
        if (m_pTail)
            m_pTail->pNext = pNode;
        else
            m_pHead = pNode;
        m_pTail = pNode;
        m_nCount = m_nCount + 1;
    }

    // Takes the node out of the chain and gives back its element.
    T* Unlink(SNode* pNode) {
        if (pNode == m_pHead)
            m_pHead = pNode->pNext;
        else
            pNode->pPrev->pNext = pNode->pNext;
        if (pNode == m_pTail)
            m_pTail = pNode->pPrev;
        else
            pNode->pNext->pPrev = pNode->pPrev;
        T* pElement = pNode->pElement;
        pNode->pElement = nullptr;
        pNode->pNext = m_pFree;
        m_pFree = pNode;
        m_nCount = m_nCount - 1;
        if (m_nCount == 0)
            FreeBlocks();
        return pElement;
    }

    void FreeBlocks() {
        while (m_pBlocks) {
            SBlock* pNext = m_pBlocks->pNext;
            delete m_pBlocks;
            m_pBlocks = pNext;
        }
        m_pHead = m_pTail = m_pFree = nullptr;
        m_nCount = 0;
    }

    mutable std::recursive_mutex m_cs;
    SNode* m_pHead = nullptr;
    SNode* m_pTail = nullptr;
    CSharedWord<int32_t> m_nCount{0};
    SNode* m_pFree = nullptr;
    SBlock* m_pBlocks = nullptr;
};

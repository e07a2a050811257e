/*
 * Tests a locked list of element pointers, using a fixture that owns one list of probes whose
 * destructors write their names into a shared log. The log shows which elements the list destroyed
 * and in what order. Out-of-range indexes and an empty list must give null and destroy nothing.
 * RemoveAt and RemoveTail hand elements back alive, while DeleteAt and DeleteAll destroy them. The
 * tests also count node blocks to show they come in tens and are released when the list empties.
 */
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "support/LockedList.h"

namespace {

// An element that writes its name into a log when it is destroyed.
struct SProbe {
    char cName = '?';
    // With no log, destroying the probe records nothing.
    std::vector<char>* pLog = nullptr;
    ~SProbe() {
        if (pLog)
            pLog->push_back(cName);
    }
};

class LockedList : public ::testing::Test {
protected:
    // The probe is allocated with new, so whoever ends up holding it must destroy it.
    SProbe* Make(char cName) { return new SProbe{cName, &m_log}; }

    std::vector<char> m_log;
    // Declared after m_log, so it is destroyed first, while the log still exists for any probe it
    // destroys.
    CLockedList<SProbe> m_list;
};

TEST_F(LockedList, KeepsInsertionOrderAndAnswersNullOutOfRange) {
    EXPECT_EQ(m_list.GetCount(), 0);
    EXPECT_EQ(m_list.GetAt(0), nullptr);
    EXPECT_EQ(m_list.GetAt(-1), nullptr);
    EXPECT_EQ(m_list.RemoveTail(), nullptr);
    m_list.DeleteAll();
    EXPECT_EQ(m_list.GetBlockCount(), 0);

    SProbe* a = Make('a');
    SProbe* b = Make('b');
    SProbe* c = Make('c');
    m_list.AddTail(a);
    m_list.AddTail(b);
    m_list.AddTail(c);
    EXPECT_EQ(m_list.GetAt(0), a);
    EXPECT_EQ(m_list.GetAt(2), c);
    // The extreme values check that indexes far outside the range are rejected at both ends.
    for (int nIndex : {3, -1, INT_MIN, INT_MAX}) {
        EXPECT_EQ(m_list.GetAt(nIndex), nullptr) << nIndex;
        EXPECT_EQ(m_list.RemoveAt(nIndex), nullptr) << nIndex;
        m_list.DeleteAt(nIndex);
    }
    EXPECT_EQ(m_list.GetCount(), 3);
    EXPECT_TRUE(m_log.empty());

    EXPECT_EQ(m_list.RemoveAt(1), b);
    EXPECT_EQ(m_list.GetAt(0), a);
    EXPECT_EQ(m_list.GetAt(1), c);
    EXPECT_EQ(m_list.RemoveTail(), c);
    EXPECT_EQ(m_list.GetCount(), 1);
    EXPECT_EQ(m_list.GetAt(0), a);
    EXPECT_TRUE(m_log.empty()) << "removing hands an element back without destroying it";
    // Removed elements belong to the test again, so it destroys them itself.
    delete b;
    delete c;
    m_list.DeleteAll();
}

TEST_F(LockedList, DeleteAllDestroysLastAddedFirstAndSkipsNulls) {
    m_list.AddTail(Make('a'));
    m_list.AddTail(nullptr);
    m_list.AddTail(Make('b'));
    m_list.AddTail(Make('c'));
    EXPECT_EQ(m_list.GetCount(), 4);
    EXPECT_EQ(m_list.GetAt(1), nullptr);

    m_list.DeleteAll();
    // Deletion runs from the tail and skips the null entry: 'c', then 'b', then 'a'.
    EXPECT_EQ(m_log, (std::vector<char>{'c', 'b', 'a'}));
    EXPECT_EQ(m_list.GetCount(), 0);
    EXPECT_EQ(m_list.GetBlockCount(), 0);
}

TEST_F(LockedList, NodesComeInBlocksOfTenAndGoBackWhenEmpty) {
    for (int i = 0; i < 11; ++i)
        m_list.AddTail(nullptr);
    // Eleven nodes do not fit in one block of ten, so a second block is taken.
    EXPECT_EQ(m_list.GetBlockCount(), 2);
    // Removed nodes are reused while the list is not empty.
    m_list.RemoveAt(3);
    m_list.AddTail(nullptr);
    EXPECT_EQ(m_list.GetBlockCount(), 2);
    for (int i = 0; i < 10; ++i)
        m_list.RemoveAt(0);
    // One node is still in use, so both blocks stay.
    EXPECT_EQ(m_list.GetBlockCount(), 2);
    m_list.RemoveTail();
    EXPECT_EQ(m_list.GetCount(), 0);
    EXPECT_EQ(m_list.GetBlockCount(), 0);

    // A list that became empty starts again with a fresh block.
    m_list.AddTail(Make('a'));
    EXPECT_EQ(m_list.GetBlockCount(), 1);
    m_list.DeleteAt(0);
    EXPECT_EQ(m_log, std::vector<char>{'a'});
    EXPECT_EQ(m_list.GetBlockCount(), 0);
    m_list.AddTail(Make('b'));
    EXPECT_EQ(m_list.GetBlockCount(), 1);
    EXPECT_EQ(m_list.GetAt(0)->cName, 'b');
    m_list.DeleteAll();
}

TEST_F(LockedList, AddNewIsInTheListWhenItReturns) {
    SProbe* p = m_list.AddNew();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(m_list.GetCount(), 1);
    EXPECT_EQ(m_list.GetAt(0), p);
    m_list.DeleteAll();
}

TEST_F(LockedList, HolderOfTheLockCanLookUpAndDeleteWithoutBlocking) {
    m_list.AddTail(Make('a'));
    m_list.AddTail(Make('b'));
    {
        // This thread already holds the list, so the lookup and delete below must not block on its
        // own lock.
        CLockedList<SProbe>::CHold hold(m_list);
        m_list.Lock();
        SProbe* p = m_list.GetAt(1);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->cName, 'b');
        m_list.DeleteAt(1);
        m_list.Unlock();
    }
    EXPECT_EQ(m_log, std::vector<char>{'b'});
    EXPECT_EQ(m_list.GetCount(), 1);
    m_list.DeleteAll();
}

} // namespace

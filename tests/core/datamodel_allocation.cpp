// How much the data model's loaders allocate for a stream that lies about its
// item count: never much more than the stream holds. Measured by replacing
// the global allocation functions, which then hold for the whole program, so
// this file is a program of its own (tests/core/CMakeLists.txt) and every
// form that pairs with free() is replaced, the nothrow and array ones too:
// a form left to the runtime would be freed here with the wrong function.

#include "core/datamodel.h"
#include "core/lestream.h"
#include "tests/support/passbytes.h"

#include <QtCore/QBuffer>
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<std::size_t> g_largestAlloc{0};

void* counted(std::size_t n) noexcept
{
    std::size_t cur = g_largestAlloc.load(std::memory_order_relaxed);
    while (n > cur && !g_largestAlloc.compare_exchange_weak(cur, n, std::memory_order_relaxed)) {
    }
    return std::malloc(n ? n : 1);
}

void* countedOrThrow(std::size_t n)
{
    if (void* p = counted(n))
        return p;
    throw std::bad_alloc();
}

} // namespace

void* operator new(std::size_t n) { return countedOrThrow(n); }
void* operator new[](std::size_t n) { return countedOrThrow(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return counted(n); }
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return counted(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

using namespace zyl;

using zyl::testsupport::passBytes;

TEST(DataModelAllocation, TheCounterSeesEveryForm)
{
    // Without this the bound below would hold for a counter that counts
    // nothing. Called as functions, which the compiler may not leave out.
    struct Case {
        const char* name;
        std::size_t size;
        void (*allocate)(std::size_t);
    };
    const Case cases[] = {
        {"new", 3u << 20, [](std::size_t n) { ::operator delete(::operator new(n)); }},
        {"new[]", 5u << 20, [](std::size_t n) { ::operator delete[](::operator new[](n)); }},
        {"new nothrow", 7u << 20,
         [](std::size_t n) { ::operator delete(::operator new(n, std::nothrow), std::nothrow); }},
        {"new[] nothrow", 9u << 20,
         [](std::size_t n) { ::operator delete[](::operator new[](n, std::nothrow), std::nothrow); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_largestAlloc = 0;
        c.allocate(c.size);
        EXPECT_GE(g_largestAlloc.load(), c.size);
    }
}

TEST(DataModelAllocation, LyingCountsAllocateNoMoreThanTheStreamHolds)
{
    struct Case {
        const char* name;
        QByteArray data;
    };
    const Case cases[] = {
        {"count 1e9 over 10 bytes", passBytes(1000000000, 0, 0) + QByteArray("\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0a", 10)},
        {"count 2^31-1 over one point", passBytes(0x7FFFFFFF, 1, 0)},
        {"cut inside point 150 of 250", passBytes(250, 151, 0).chopped(12)},
        {"cut inside a long pass", passBytes(30000, 20051, 0).chopped(1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray data = c.data;
        QBuffer buf(&data);
        buf.open(QIODevice::ReadOnly);
        TPunkt p;
        g_largestAlloc = 0;
        EXPECT_THROW(p.LoadFromStream(buf), StreamError);
        EXPECT_LE(g_largestAlloc.load(), static_cast<std::size_t>(c.data.size()) + 4096);
    }
}

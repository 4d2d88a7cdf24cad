#include "link/receiver.h"

#include "link/clock.h"
#include "link/headio.h"
#include "link/headlink.h"
#include "link/headstate.h"
#include "link/linkcontext.h"
#include "link/log.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QThread>

#include <algorithm>
#include <chrono>

// The reader thread around the frame assembler, and the program's reader.

namespace zyl {

void OdczytRamkaFFTReset()
{
    headState().FFT.reset();
}

void OdczytRamkaDynamicReset()
{
    // Under the buffers' lock, so it never lands inside a batch being stored.
    dynamicHandOver().reset();
}

TFrameReaderSources TFrameReaderSources::headLink()
{
    TFrameReaderSources z;
    z.transport = [] { return headTransport(); };
    z.naKoniec = [] { headState().Read_Flaga.store(0); };
    z.utrata = [](const IByteTransport* t) {
        ReportLinkLoss(t, QStringLiteral("a read failed (the line hung up or the device is gone)"));
    };
    return z;
}

TOdczytRamkaThread::TOdczytRamkaThread(TFrameReaderSources zrodla,
                                       std::shared_ptr<IFrameDecoders> decoders,
                                       std::shared_ptr<IReceiverSink> sink)
    : m_sources(std::move(zrodla)),
      m_decoders(std::move(decoders)),
      m_sink(std::move(sink)),
      m_asm(m_decoders.get(), m_sink.get()),
      m_bufor(std::size_t(TFrameAssembler::MaxBlock))
{
}

TOdczytRamkaThread::~TOdczytRamkaThread()
{
    stop();
}

void TOdczytRamkaThread::start()
{
    m_slot.start([this](std::stop_token st) { Execute(st); });
}

void TOdczytRamkaThread::stop()
{
    m_slot.stop();
}

namespace {

// Waits on a transport that can tell when its bytes come; false when it
// cannot (or failed), and the loop paces itself.
bool waitForInput(IByteTransport& t, const std::stop_token& st, RepeatLimitedLog& failures)
{
    try {
        return t.waitForInput(TOdczytRamkaThread::WaitMs, st);
    } catch (const std::exception& e) {
        failures.caught(zylLinkReceiver(), "waiting for the head", e);
    } catch (...) {
        failures.caught(zylLinkReceiver(), "waiting for the head");
    }
    return false;
}

} // namespace

void TOdczytRamkaThread::Execute(std::stop_token st)
{
    nameCurrentThread("zyl-reader");
    TBtRing::Cursor cursor;
    if (m_sources.ring)
        cursor = m_sources.ring->startReading();  // what is already there is old
    m_asm.Restart();
    RepeatLimitedLog readFailures, decodeFailures;  // a dead line fails on every pass
    // The transport last waited for its bytes: what it hands over then is
    // assembled at once, with no pause to gather more.
    bool waited = false;
    while (!st.stop_requested()) {
        std::int64_t n = 0;
        std::shared_ptr<IByteTransport> t;
        try {
            if (m_sources.ring && m_sources.fromRing && m_sources.fromRing()) {
                n = m_sources.ring->read(cursor, m_bufor.data(), TFrameAssembler::MaxBlock);
            } else {
                t = m_sources.transport ? m_sources.transport() : nullptr;
                if (m_sources.ring)
                    cursor = m_sources.ring->startReading();
                if (t) {
                    n = t->isOpen() ? t->read(m_bufor.data(), TFrameAssembler::MaxBlock) : -1;
                    if (n < 0 && m_sources.utrata)
                        m_sources.utrata(t.get());
                }
            }
        } catch (const std::exception& e) {
            readFailures.caught(zylLinkReceiver(), "reading from the head", e);
            m_wyjatki.fetch_add(1);
            n = 0;
        } catch (...) {
            readFailures.caught(zylLinkReceiver(), "reading from the head");
            m_wyjatki.fetch_add(1);
            n = 0;
        }
        n = std::min(n, TFrameAssembler::MaxBlock);
        IClock& clock = linkClock();
        if (n == 0 && t && clock.realTime()) {
            waited = waitForInput(*t, st, readFailures);
            if (waited)
                continue;
        } else if (n < 0) {
            waited = false;
        }
        if (!(waited && n > 0 && clock.realTime())) {
            clock.sleepMs(3);
            if (n <= 0) {
                clock.sleepMs(3);
                continue;
            }
        }
        Analiza_Danych.store(true);
        try {
            m_asm.OdczytDanych(m_bufor.data(), n);
        } catch (const std::exception& e) {
            decodeFailures.caught(zylLinkReceiver(), "assembling frames", e);
            m_wyjatki.fetch_add(1);
        } catch (...) {
            decodeFailures.caught(zylLinkReceiver(), "assembling frames");
            m_wyjatki.fetch_add(1);
        }
        Analiza_Danych.store(false);
        m_blocks.fetch_add(1);
        m_bajty.fetch_add(std::uint64_t(n));
    }
    try {
        if (m_sources.naKoniec)
            m_sources.naKoniec();
    } catch (const std::exception& e) {
        logCaught(zylLinkReceiver(), "the frame reader's end", e);
        m_wyjatki.fetch_add(1);
    } catch (...) {
        logCaught(zylLinkReceiver(), "the frame reader's end");
        m_wyjatki.fetch_add(1);
    }
}

void setReceiverDecoders(std::shared_ptr<IFrameDecoders> decoders)
{
    TLinkContext& c = linkContext();
    std::lock_guard lk(c.readerMx);
    c.decoders = std::move(decoders);
}

void setReceiverSink(std::shared_ptr<IReceiverSink> sink)
{
    TLinkContext& c = linkContext();
    std::lock_guard lk(c.readerMx);
    c.receiverSink = std::move(sink);
}

void setReceiverSources(TFrameReaderSources zrodla)
{
    TLinkContext& c = linkContext();
    std::lock_guard lk(c.readerMx);
    c.readerSources = std::move(zrodla);
    c.readerSourcesSet = true;
}

bool OdczytRamkaOn()
{
    try {
        // False from the reader itself: a reader cannot replace itself.
        TLinkContext& c = linkContext();
        return c.reader.start([&c] {
            std::lock_guard lk(c.readerMx);
            return std::make_shared<TOdczytRamkaThread>(
                c.readerSourcesSet ? c.readerSources : TFrameReaderSources::headLink(), c.decoders, c.receiverSink);
        });
    } catch (const std::exception& e) {
        logCaught(zylLinkReceiver(), "starting the frame reader", e);
        return false;
    } catch (...) {
        logCaught(zylLinkReceiver(), "starting the frame reader");
        return false;
    }
}

bool OdczytRamkaOff()
{
    try {
        // Waited for outside any lock: the reader's display calls may need the
        // main thread, which could itself be asking for the reader. From the
        // reader itself it only asks (false).
        return linkContext().reader.stop();
    } catch (const std::exception& e) {
        logCaught(zylLinkReceiver(), "stopping the frame reader", e);
        return false;
    } catch (...) {
        logCaught(zylLinkReceiver(), "stopping the frame reader");
        return false;
    }
}

bool FrameReaderRunning()
{
    const auto r = linkContext().reader.current();
    return r && r->running();
}

} // namespace zyl

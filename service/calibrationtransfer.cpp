/*
 * Moves the correction table of both beams between the shared grids and the head as 8-byte frames,
 * one transfer at a time. Sending plans all frames first; tick() writes them one by one and then
 * requests the table back. receiveFrame() gathers the reply, and at the end frame
 * endOfTableLocked() compares it with the words sent or, for a plain read, turns it into new
 * grids. One mutex guards mode, status and tables and is taken before the grids' lock. It is
 * released before observers are notified or the head is asked, since either may lead back into
 * this class.
 */
#include "service/calibrationtransfer.h"

#include "link/headio.h"
#include "link/sendtable.h"

#include <cmath>
#include <limits>

namespace zyl {

namespace {

constexpr int kTableStart = 0xA9;
constexpr int kParametersId = 255;
constexpr int kEndId = 254;
constexpr int kTableCommand = 174;

std::optional<std::uint16_t> deviationWord(float err)
{
    // Tenths, cut toward zero: -1.25 becomes -12, which travels as 65524 (0xFFF4).
    const float v = std::trunc(err * 10.0f);
    // The range is tested before the cast, because converting a float that does not fit the
    // integer type is undefined. NaN needs the isfinite test, as both comparisons are false for
    // it.
    if (!std::isfinite(v) || v < float(std::numeric_limits<std::int16_t>::min())
        || v > float(std::numeric_limits<std::int16_t>::max()))
        return std::nullopt;
    return std::uint16_t(std::int16_t(v));
}

} // namespace

TCalibrationCommunicationManager::TCalibrationCommunicationManager(TLinks links) : m_links(std::move(links))
{
    // With the defaults filled in here, later code calls write and request without testing them. A
    // null clock stays null and is resolved in now() at each call.
    if (!m_links.write)
        m_links.write = [](const std::uint8_t* d, int n) { return IO_SendString(d, n); };
    if (!m_links.request)
        m_links.request = [](int c, int r, int h, int l) { return WysylanieRamka(c, r, h, l); };
}

void TCalibrationCommunicationManager::init(std::shared_ptr<TCalibrationGrids> grids)
{
    std::lock_guard lk(m_mx);
    m_grids = std::move(grids);
}

std::int64_t TCalibrationCommunicationManager::now() const
{
    return (m_links.clock ? *m_links.clock : linkClock()).nowMs();
}

TTableFrame TCalibrationCommunicationManager::TableFrame(int column, int row, std::uint16_t word1,
                                                         std::uint16_t word2)
{
    // Both words go low byte first. The last byte starts as 0 and is then computed from the seven
    // before it.
    TTableFrame f{std::uint8_t(kTableStart), std::uint8_t(column), std::uint8_t(row),
                  std::uint8_t(word1 & 0xFF), std::uint8_t(word1 >> 8),
                  std::uint8_t(word2 & 0xFF), std::uint8_t(word2 >> 8), 0};
    f[7] = LiczCrc(std::span<const std::uint8_t>(f.data(), 7));
    return f;
}

TTableFrame TCalibrationCommunicationManager::ParametersFrame(double pitch, int pointsInRow)
{
    // A pitch of 125.5 travels as 1255. The 16-bit cast relies on a pitch that pitchAllowed()
    // accepts: the largest, 6553, gives 65530.
    return TableFrame(kParametersId, 255, std::uint16_t(std::trunc(float(pitch) * 10.0f)),
                      std::uint16_t(pointsInRow));
}

TTableFrame TCalibrationCommunicationManager::EndFrame()
{
    // Node columns end at 253 for the largest N (2 x 127 - 1), so 254 cannot be mistaken for a
    // node.
    return TableFrame(kEndId, 255, 0, 0);
}

std::optional<TTableFrame> TCalibrationCommunicationManager::NodeFrame(int column, int row, float errX, float errY)
{
    const auto wx = deviationWord(errX);
    const auto wy = deviationWord(errY);
    if (!wx || !wy)
        return std::nullopt;
    return TableFrame(column, row, *wx, *wy);
}

TSendCheck TCalibrationCommunicationManager::checkSendable() const
{
    if (!m_grids)
        return TSendCheck::EmptyNode;
    // Taken here, so a caller must not already hold the grids' lock.
    std::lock_guard g(m_grids->mx);
    const TCalibrationData* grids[] = {&m_grids->measurement, &m_grids->reference};
    // The measurement grid's N is the measure for both, because the single parameters frame
    // announces one N for the whole table.
    const int n = m_grids->measurement.NumberOfPointsInRow();
    for (const TCalibrationData* d : grids) {
        if (!pointsInRowAllowed(d->NumberOfPointsInRow()) || d->NumberOfPointsInRow() != n
            || !pitchAllowed(d->Pitch()))
            return TSendCheck::SizeOutOfRange;
    }
    for (const TCalibrationData* d : grids) {
        const TPointRows& e = d->ErrorPointList();
        if (int(e.size()) != n)
            return TSendCheck::EmptyNode;
        for (const auto& row : e) {
            if (int(row.size()) != n)
                return TSendCheck::EmptyNode;
            for (const TPoint3D& p : row) {
                // Tested before the range, so that a node without a value is reported as
                // EmptyNode; its marker would otherwise fail as DeviationOutOfRange.
                if (isEmptyNode(p))
                    return TSendCheck::EmptyNode;
                if (!deviationWord(p.X) || !deviationWord(p.Y))
                    return TSendCheck::DeviationOutOfRange;
            }
        }
    }
    return TSendCheck::Ok;
}

bool TCalibrationCommunicationManager::clearData()
{
    {
        std::lock_guard lk(m_mx);
        // Tested under the same lock as the clearing, so no transfer can start between the two.
        if (m_mode != TMode::Idle)
            return false;
        m_status = TTransferStatus{};
        m_received.reset();
        if (m_grids) {
            std::lock_guard g(m_grids->mx);
            m_grids->measurement.clearData();
            m_grids->reference.clearData();
        }
    }
    return true;
}

bool TCalibrationCommunicationManager::readCalibrationData()
{
    {
        std::lock_guard lk(m_mx);
        if (m_mode != TMode::Idle)
            return false;
        m_status = TTransferStatus{};
        m_status.outcome = TTransferOutcome::Running;
        m_received.reset();
        // Mode and deadline are set before the request goes out: a reply that arrives during the
        // call would be ignored in Idle.
        m_mode = TMode::Reading;
        m_deadline = now() + kReplyTimeoutMs;
    }
    // The reply may come at once, on the reader's thread: no lock held here.
    if (!m_links.request(TargetDSP, kTableCommand, 0, 0)) {
        {
            std::lock_guard lk(m_mx);
            // The transfer may have ended while the lock was free, through cancel() or a reply;
            // its outcome is then kept.
            if (m_mode == TMode::Reading)
                finishLocked(TTransferOutcome::WriteFailed);
        }
        NotifyAllObservers();
        return false;
    }
    NotifyAllObservers();
    return true;
}

TSendCheck TCalibrationCommunicationManager::sendCalibrationData()
{
    // Spares the walk over both grids when a transfer already runs. The test under the lock below
    // decides, since another transfer can start in between.
    if (busy())
        return TSendCheck::Busy;
    const TSendCheck check = checkSendable();
    {
        std::lock_guard lk(m_mx);
        if (m_mode != TMode::Idle)
            return TSendCheck::Busy;
        if (check != TSendCheck::Ok) {
            // Only the outcome changes; the other status fields keep what the last transfer left.
            m_status.outcome = TTransferOutcome::Refused;
        } else {
            std::lock_guard g(m_grids->mx);
            const TCalibrationData& m = m_grids->measurement;
            const int n = m.NumberOfPointsInRow();
            m_plan.clear();
            // The same arithmetic as in ParametersFrame(), so a pitch word that comes back
            // unchanged compares equal.
            m_sent = TTable{n, std::uint16_t(std::trunc(float(m.Pitch()) * 10.0f)), {}};
            m_sent.words.assign(std::size_t(n), std::vector<std::optional<std::pair<std::uint16_t, std::uint16_t>>>(
                                                    std::size_t(2 * n)));
            m_plan.push_back({ParametersFrame(m.Pitch(), n), TCalibrationTransferState::_paramteresFrameSent, 65535, 65535});
            const TCalibrationData* grids[] = {&m_grids->measurement, &m_grids->reference};
            for (int beam = 0; beam < 2; ++beam) {
                const TPointRows& e = grids[beam]->ErrorPointList();
                // Table rows count from the bottom, so the lists are walked backwards: with N = 3,
                // list 2 becomes row 0, and j = 0 of the reference beam becomes column 3.
                for (int r = n - 1; r >= 0; --r) {
                    for (int j = 0; j < n; ++j) {
                        const int col = j + beam * n;
                        const int row = n - 1 - r;
                        const TTableFrame f = *NodeFrame(col, row, e[r][j].X, e[r][j].Y);
                        m_plan.push_back({f, TCalibrationTransferState::_sendingPoints, col, row});
                        // Reassembled from the frame's own bytes, so the read-back is compared
                        // with exactly what was planned for writing.
                        m_sent.words[row][col] = std::make_pair(std::uint16_t(f[3] | (f[4] << 8)),
                                                                std::uint16_t(f[5] | (f[6] << 8)));
                    }
                }
            }
            m_plan.push_back({EndFrame(), TCalibrationTransferState::_endFrameSent, 65535, 65535});
            m_status = TTransferStatus{};
            m_status.state = TCalibrationTransferState::_startFrameSent;
            m_status.outcome = TTransferOutcome::Running;
            // The nodes plus the parameters and end frames: N = 3 gives 2 x 9 + 2 = 20, about half
            // a second at 25 ms each.
            m_status.total = int(m_plan.size());
            m_status.pointsInRow = n;
            m_status.pitch = m.Pitch();
            m_next = 0;
            m_due = now() + kFramePauseMs;
            m_mode = TMode::Sending;
        }
    }
    NotifyAllObservers();
    return check;
}

// Takes at most one step per call: writes one due frame, or turns to reading back once the pause
// after the last frame is over, or ends a transfer whose reply is overdue.
void TCalibrationCommunicationManager::tick()
{
    bool changed = false;
    bool askBack = false;
    {
        std::lock_guard lk(m_mx);
        const std::int64_t t = now();
        if (m_mode == TMode::Sending && t >= m_due && m_next < m_plan.size()) {
            // Refers into m_plan, which finishLocked() clears, so it must not be used after a
            // failed write.
            const TPlanned& p = m_plan[m_next];
            if (!m_links.write(p.frame.data(), int(p.frame.size()))) {
                finishLocked(TTransferOutcome::WriteFailed);
            } else {
                ++m_next;
                m_status.state = p.state;
                m_status.IndexX = p.indexX;
                m_status.IndexY = p.indexY;
                m_status.done = int(m_next);
                // Counted from this tick and not from the previous due time, so a late timer does
                // not make frames bunch up.
                m_due = t + kFramePauseMs;
            }
            changed = true;
        } else if (m_mode == TMode::Sending && m_next >= m_plan.size() && t >= m_due) {
            // All sent: read the table back.
            m_mode = TMode::Verifying;
            m_received.reset();
            m_status.state = TCalibrationTransferState::_verifying;
            m_status.done = 0;
            // From here progress counts nodes only; the parameters and end frames, counted while
            // sending, are left out.
            m_status.total = 2 * m_sent.n * m_sent.n;
            m_deadline = t + kReplyTimeoutMs;
            changed = true;
            askBack = true;
        } else if ((m_mode == TMode::Reading || m_mode == TMode::Verifying) && t > m_deadline) {
            finishLocked(TTransferOutcome::TimedOut);
            changed = true;
        }
    }
    if (changed)
        NotifyAllObservers();
    // The reply may come at once, on the reader's thread: no lock held here.
    if (askBack && !m_links.request(TargetDSP, kTableCommand, 0, 0)) {
        {
            std::lock_guard lk(m_mx);
            if (m_mode == TMode::Verifying)
                finishLocked(TTransferOutcome::WriteFailed);
        }
        NotifyAllObservers();
    }
}

void TCalibrationCommunicationManager::cancel()
{
    {
        std::lock_guard lk(m_mx);
        if (m_mode == TMode::Idle)
            return;
        // Entries that still arrive after this find the mode Idle and are only counted as ignored.
        finishLocked(TTransferOutcome::Cancelled);
    }
    NotifyAllObservers();
}

bool TCalibrationCommunicationManager::busy() const
{
    std::lock_guard lk(m_mx);
    return m_mode != TMode::Idle;
}

TTransferStatus TCalibrationCommunicationManager::status() const
{
    std::lock_guard lk(m_mx);
    return m_status;
}

// The caller holds m_mx and notifies observers after releasing it. Progress figures in m_status
// and the words in m_sent stay, but references into m_plan or m_received are invalid afterwards.
void TCalibrationCommunicationManager::finishLocked(TTransferOutcome outcome)
{
    m_mode = TMode::Idle;
    m_status.outcome = outcome;
    m_plan.clear();
    m_received.reset();
}

void TCalibrationCommunicationManager::receiveFrame(std::uint32_t frameID, std::uint32_t DeviceId,
                                                    std::uint16_t word1, std::uint16_t word2)
{
    {
        std::lock_guard lk(m_mx);
        if (m_mode != TMode::Reading && m_mode != TMode::Verifying) {
            // Not asked for (or a sending runs): the grids are not the head's to change.
            ++m_status.ignored;
            return;
        }
        // Each frame that gets here, even one ignored below, moves the deadline, so the time-out
        // limits a silence and not the length of the transfer.
        m_deadline = now() + kReplyTimeoutMs;
        if (frameID == kParametersId && DeviceId == 255) {
            const int n = word2;
            if (!pointsInRowAllowed(n) || !pitchAllowed(word1 / 10.0)) {
                m_status.pointsInRow = n;
                m_status.pitch = word1 / 10.0;
                finishLocked(TTransferOutcome::Incomplete);
            } else {
                // Starts from an empty table: a second parameters frame drops the entries gathered
                // so far.
                m_received = TTable{n, word1, {}};
                m_received->words.assign(std::size_t(n), std::vector<std::optional<std::pair<std::uint16_t, std::uint16_t>>>(
                                                             std::size_t(2 * n)));
                m_status.state = m_mode == TMode::Reading ? TCalibrationTransferState::_parametersFrameReceived
                                                          : TCalibrationTransferState::_verifying;
                m_status.done = 0;
                m_status.total = 2 * n * n;
                if (m_mode == TMode::Reading) {
                    m_status.pointsInRow = n;
                    m_status.pitch = word1 / 10.0;
                    if (pointsInRowEven(n))
                        qCWarning(zylServiceCalibration) << "the head's table has" << n
                                                         << "points in line:" << kEvenPointsInRowWarning;
                }
            }
        } else if (frameID == kEndId && DeviceId == 255) {
            // Without a parameters frame before it, the end frame closes no table, and there is
            // nothing to compare or hand over.
            if (!m_received)
                finishLocked(TTransferOutcome::Incomplete);
            else
                endOfTableLocked();
        } else if (!m_received || frameID >= std::uint32_t(2 * m_received->n)
                   || DeviceId >= std::uint32_t(m_received->n)) {
            // The column limit covers both beams: with N = 3, columns 0..5 and rows 0..2 are
            // taken. Ignored entries return without notifying observers.
            ++m_status.ignored;
            return;
        } else {
            auto& node = m_received->words[DeviceId][frameID];
            // A repeated entry replaces the earlier words but counts once, so done cannot pass
            // total.
            if (!node)
                ++m_status.done;
            node = std::make_pair(word1, word2);
            m_status.IndexX = int(frameID);
            m_status.IndexY = int(DeviceId);
            if (m_mode == TMode::Reading)
                m_status.state = TCalibrationTransferState::_receivingData;
        }
    }
    NotifyAllObservers();
}

void TCalibrationCommunicationManager::endOfTableLocked()
{
    // Refers into m_received, which finishLocked() resets, so the table must be used up before
    // that call.
    const TTable& t = *m_received;
    int missing = 0;
    for (const auto& row : t.words)
        for (const auto& w : row)
            missing += w ? 0 : 1;
    m_status.missing = missing;
    if (m_mode == TMode::Verifying) {
        int differing = 0;
        if (t.n != m_sent.n || t.pitchWord != m_sent.pitchWord) {
            // Under another size or pitch the nodes do not correspond, so all of them count as
            // differing: 18 for N = 3.
            differing = 2 * m_sent.n * m_sent.n;
        } else {
            // An absent entry is an empty optional and cannot equal a sent pair, so a node lost on
            // the way back gives Mismatch and shows in both missing and differing.
            for (int r = 0; r < t.n; ++r)
                for (int c = 0; c < 2 * t.n; ++c)
                    differing += t.words[r][c] == m_sent.words[r][c] ? 0 : 1;
        }
        m_status.differing = differing;
        m_status.state = TCalibrationTransferState::_endFrameReceived;
        finishLocked(differing == 0 ? TTransferOutcome::Completed : TTransferOutcome::Mismatch);
        return;
    }
    if (missing > 0) {
        finishLocked(TTransferOutcome::Incomplete);
        return;
    }
    // Whole: build both grids apart, then hand them over.
    TCalibrationData built[2];
    for (int beam = 0; beam < 2; ++beam) {
        TCalibrationData& d = built[beam];
        d.setPitch(t.pitchWord / 10.0);
        d.setNumberOfPointsInRow(t.n);
        // The order matters: without rows fillWithPoints() adds nothing, and without filled nodes
        // addPoint() refuses each one.
        d.createLists();
        d.fillWithPoints(d.ErrorPointList());
        for (int row = 0; row < t.n; ++row)
            for (int j = 0; j < t.n; ++j) {
                // Each optional holds a value here, because a table with missing nodes has
                // returned above.
                const auto& w = *t.words[row][j + beam * t.n];
                // The cast through a signed 16-bit value restores the sign: 65524 becomes -12,
                // then -1.2. Table rows count from the bottom, just as addPoint() expects.
                d.addPoint(d.ErrorPointList(),
                           {float(std::int16_t(w.first)) / 10.0f, float(std::int16_t(w.second)) / 10.0f, 0.0f},
                           row, j);
            }
        // The table carries deviations only, so the measured points are rebuilt from them and the
        // nominal grid.
        d.evaluateRealValues();
    }
    if (m_grids) {
        // One lock covers both moves, so a reader that holds it cannot see a new measurement grid
        // beside an old reference grid.
        std::lock_guard g(m_grids->mx);
        m_grids->measurement = std::move(built[0]);
        m_grids->reference = std::move(built[1]);
    }
    m_status.state = TCalibrationTransferState::_endFrameReceived;
    finishLocked(TTransferOutcome::Completed);
}

} // namespace zyl

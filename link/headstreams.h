#pragma once
// The commands of the head's main processor (target 176) that switch a data
// stream on or off. The sender keeps them in queue order and the simulator
// keeps its stream bits by them: one list, so neither can miss a switch the
// other knows. The sender also keeps in order the switches the simulator
// does not play (kUnsimulatedStreamSwitches).

#include <cstdint>

namespace zyl {

struct THeadStreamCommand {
    std::uint8_t rozkaz;
    std::uint8_t set;    // stream bits the command switches on
    std::uint8_t clear;  // stream bits it switches off
};

// The weather station goes on with 121 and 70 and off with 122 and 71. The
// 72 is the zeroing, which every page sends after switching the weather on:
// it switches no stream.
inline constexpr THeadStreamCommand kHeadStreamCommands[] = {
    {50, 0x01, 0},  {51, 0, 0x01},  {52, 0x02, 0},  {53, 0, 0x02},   {60, 0, 0xFF},
    {66, 0x04, 0},  {67, 0, 0x04},  {70, 0x08, 0},  {71, 0, 0x08},   {86, 0x10, 0},
    {87, 0x10, 0},  {88, 0x10, 0},  {89, 0, 0x10},  {93, 0x20, 0},   {94, 0, 0x20},
    {121, 0x08, 0}, {122, 0, 0x08}, {174, 0x40, 0}, {175, 0, 0x40},
};

// The stream command of target/command; null for any other command.
constexpr const THeadStreamCommand* FindHeadStreamCommand(int cel, int rozkaz)
{
    if ((cel & 0xFF) != 176)
        return nullptr;
    for (const THeadStreamCommand& c : kHeadStreamCommands)
        if (c.rozkaz == (rozkaz & 0xFF))
            return &c;
    return nullptr;
}

constexpr bool IsHeadStreamSwitch(int cel, int rozkaz) { return FindHeadStreamCommand(cel, rozkaz) != nullptr; }

// Stream switches of target 176 that the simulator answers with command 0
// and keeps no bits for: high-rate sampling with the transverse values on
// (176) and off (177), the vibrometer sampling on (179) and off (180). A
// resend of an "on" after its "off" went out leaves the head sampling.
inline constexpr std::uint8_t kUnsimulatedStreamSwitches[] = {176, 177, 179, 180};

// Every switch the sender keeps in queue order: a later one waits while an
// earlier one is unacknowledged.
constexpr bool IsOrderedHeadSwitch(int cel, int rozkaz)
{
    if (IsHeadStreamSwitch(cel, rozkaz))
        return true;
    if ((cel & 0xFF) != 176)
        return false;
    for (const std::uint8_t c : kUnsimulatedStreamSwitches)
        if (c == (rozkaz & 0xFF))
            return true;
    return false;
}

} // namespace zyl

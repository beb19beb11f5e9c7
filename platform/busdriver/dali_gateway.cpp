/*
 * Simulates a KNX-DALI gateway and the ballasts wired to it. A caller writes three command bytes,
 * execute applies them to the ballast table, scene table and ballast list, and polls read back the
 * reply. Table slots name ballasts only by long address, so ballastInSlot resolves a slot against
 * the current line and gives null once that ballast has left it. New- and post-installation
 * searches fill the table from the line, and after either one starts, the next searchPolls polls
 * still see the command bytes before the result.
 */
#include "dali_gateway.h"

#include <algorithm>

namespace busdriver {

BallastEntry BallastEntry::installed(std::uint32_t longAddress, std::uint8_t group) {
    // Splits the 24-bit address into the bytes that BallastEntry::longAddress() joins again:
    // 0x123456 gives low 0x56, middle 0x34 and high 0x12. Bits above 24 are dropped.
    return {group, static_cast<std::uint8_t>(longAddress & 0xFF), static_cast<std::uint8_t>((longAddress >> 8) & 0xFF),
            static_cast<std::uint8_t>((longAddress >> 16) & 0xFF)};
}

bool SceneEntry::includes(int group) const {
    // Groups outside 0..15, kGroupNone and kSlotEmpty among them, take part in no scene.
    if (group < 0 || group >= kGroupCount) return false;
    const std::uint8_t mask = group < 8 ? byte1 : byte2;
    // Group 0 sits in bit 7 of byte1, and group 9 in bit 6 of byte2, since 7 - 9 % 8 = 6.
    return (mask >> (7 - group % 8)) & 1;
}

DaliGateway::DaliGateway() { clearMemory(); }

void DaliGateway::clearMemory() {
    ballastTable.fill(BallastEntry{});
    sceneTable.fill(SceneEntry{});
    states = DeviceStates{};
    command_ = {};
    reply_ = {};
    busyReads_ = 0;
}

void DaliGateway::populateLine(int count, std::uint32_t seed) {
    // Reseeding first means the same seed and count always give the same long addresses.
    random_.seed(seed);
    line.clear();
    for (int i = 0; i < count; ++i) addBallast();
}

Ballast& DaliGateway::addBallast(std::optional<std::uint32_t> longAddress) {
    std::uint32_t address = longAddress.value_or(0);
    // Draws only when no address is given, until it has one that is neither 0 nor 0xFFFFFF nor
    // already on the line. A given address is taken as it stands, even when it is already present.
    while (!longAddress && (address == 0 || address == 0xFFFFFF || findBallast(address)))
        address = random_() & 0xFFFFFF;
    Ballast ballast;
    ballast.longAddress = address;
    line.push_back(ballast);
    // The reference points into line, so a later push_back or erase can invalidate it.
    return line.back();
}

bool DaliGateway::removeBallast(std::uint32_t longAddress) {
    const auto it =
        std::find_if(line.begin(), line.end(), [&](const Ballast& b) { return b.longAddress == longAddress; });
    if (it == line.end()) return false;
    line.erase(it);
    return true;
}

void DaliGateway::setModel(const std::string& digits) {
    // Positions past the given digits keep 0xFF, and digits past the tenth are dropped.
    orderInfo.fill(0xFF);
    for (std::size_t i = 0; i < digits.size() && i < orderInfo.size(); ++i)
        orderInfo[i] = static_cast<std::uint8_t>(digits[i] - '0');
}

Ballast* DaliGateway::findBallast(std::uint32_t longAddress) {
    for (Ballast& b : line)
        if (b.longAddress == longAddress) return &b;
    return nullptr;
}

Ballast* DaliGateway::ballastInSlot(int slot) {
    // A filled slot whose ballast is no longer on the line also yields null.
    if (slot < 0 || slot >= kTableSlots || ballastTable[slot].empty()) return nullptr;
    return findBallast(ballastTable[slot].longAddress());
}

template <typename F>
void DaliGateway::forEachInGroup(int group, F f) {
    for (int slot = 0; slot < kTableSlots; ++slot)
        if (ballastTable[slot].group == group)
            if (Ballast* b = ballastInSlot(slot)) f(*b);
}

void DaliGateway::writeCommand(const CommandBytes& command) {
    command_ = command;
    // A new command drops any busy polls left over from the previous one.
    busyReads_ = 0;
    // A command the gateway cannot carry out is never answered: its reply stays the command itself.
    if (!execute(command)) reply_ = command;
    // Set after execute, so the search result already in reply_ stays hidden behind the command
    // for searchPolls polls.
    if (command[0] == cmdNewInstallation || command[0] == cmdPostInstallation) busyReads_ = searchPolls;
}

CommandBytes DaliGateway::pollReply() {
    // Each busy poll counts down. With searchPolls 3, polls one to three return the command and
    // the fourth returns the result.
    if (busyReads_ > 0) {
        --busyReads_;
        return command_;
    }
    return reply_;
}

CommandBytes DaliGateway::peekReply() const { return busyReads_ > 0 ? command_ : reply_; }

// Restores a saved channel, remaining busy polls included, so a gateway read back from a state
// file answers as the saved one would.
void DaliGateway::setChannel(const CommandChannel& channel) {
    command_ = channel.command;
    reply_ = channel.reply;
    busyReads_ = channel.busyReads;
}

bool DaliGateway::execute(const CommandBytes& command) {
    const std::uint8_t a = command[1];
    const std::uint8_t b = command[2];
    // Most executed commands reply kReplyDone with their two argument bytes echoed.
    const CommandBytes done{kReplyDone, a, b};
    switch (command[0]) {
    // The second reply byte is the number of ballasts installed.
    case cmdNewInstallation: reply_ = {kReplyDone, newInstallation(), 0}; return true;
    case cmdPostInstallation: {
        const auto [removed, added] = postInstallation();
        reply_ = {kReplyDone, removed, added};
        return true;
    }
    case cmdEnd: stopBlinking(); break;
    case cmdBlink: {
        Ballast* ballast = ballastInSlot(a);
        if (!ballast) return false;
        // Clearing every ballast first leaves at most one blinking.
        stopBlinking();
        ballast->blinking = true;
        break;
    }
    case cmdAssign:
        // The group b may be 0..15, or kGroupNone to take the ballast out of every group.
        if (a >= kTableSlots || ballastTable[a].empty() || b > kGroupNone) return false;
        ballastTable[a].group = b;
        break;
    case cmdStoreScene:
        if (a >= kSceneCount) return false;
        storeScene(a);
        break;
    case cmdRecallScene:
        if (a >= kSceneCount) return false;
        for (Ballast& ballast : line)
            if (ballast.sceneLevels[a] != kNotInScene) ballast.level = ballast.sceneLevels[a];
        break;
    case cmdGroupLevel:
        if (a >= kGroupCount) return false;
        forEachInGroup(a, [&](Ballast& ballast) { ballast.level = b; });
        break;
    case cmdBroadcastLevel:
        // The broadcast level comes in the second byte, not the third.
        for (Ballast& ballast : line) ballast.level = a;
        break;
    case cmdBallastLevel: {
        Ballast* ballast = ballastInSlot(a);
        if (!ballast) return false;
        ballast->level = b;
        break;
    }
    case cmdReadGroupLevel:
        // Answered with the command code still in place and the level in the third byte.
        if (a >= kGroupCount) return false;
        reply_ = {cmdReadGroupLevel, a, groupLevel(a)};
        return true;
    default: return false;
    }
    reply_ = done;
    return true;
}

// Discards the whole table and every ballast's scene levels. It then installs the line's ballasts,
// in ascending long address order, into slots from 0 onwards, each in no group.
std::uint8_t DaliGateway::newInstallation() {
    stopBlinking();
    ballastTable.fill(BallastEntry{});
    std::vector<Ballast*> found;
    for (Ballast& ballast : line) {
        ballast.sceneLevels.fill(kNotInScene);
        found.push_back(&ballast);
    }
    // The search finds the lowest long address first.
    std::sort(found.begin(), found.end(),
              [](const Ballast* x, const Ballast* y) { return x->longAddress < y->longAddress; });
    // With more than 64 ballasts, those with the highest addresses stay out of the table.
    if (found.size() > static_cast<std::size_t>(kTableSlots)) found.resize(kTableSlots);
    for (std::size_t slot = 0; slot < found.size(); ++slot)
        ballastTable[slot] = BallastEntry::installed(found[slot]->longAddress);
    return static_cast<std::uint8_t>(found.size());
}

// Keeps existing slots and their groups. For example, if slots 0 and 2 are filled, slot 0's
// ballast is gone and two new ballasts appear: slot 0 is emptied, the new ones fill slots 0 and 1,
// and the result is removed 1, added 2.
std::pair<std::uint8_t, std::uint8_t> DaliGateway::postInstallation() {
    std::uint8_t removed = 0;
    for (BallastEntry& entry : ballastTable) {
        if (!entry.empty() && !findBallast(entry.longAddress())) {
            entry = BallastEntry{};
            ++removed;
        }
    }
    std::vector<std::uint32_t> fresh;
    for (const Ballast& ballast : line) {
        const bool known = std::any_of(ballastTable.begin(), ballastTable.end(), [&](const BallastEntry& e) {
            return !e.empty() && e.longAddress() == ballast.longAddress;
        });
        if (!known) fresh.push_back(ballast.longAddress);
    }
    std::sort(fresh.begin(), fresh.end());
    std::uint8_t added = 0;
    auto address = fresh.begin();
    for (BallastEntry& entry : ballastTable) {
        // New ballasts beyond the free slots stay out of the table and are not counted.
        if (address == fresh.end()) break;
        if (!entry.empty()) continue;
        entry = BallastEntry::installed(*address++);
        ++added;
    }
    return {removed, added};
}

void DaliGateway::stopBlinking() {
    for (Ballast& ballast : line) ballast.blinking = false;
}

// Ballasts in no slot keep whatever level they had stored for this scene.
void DaliGateway::storeScene(int scene) {
    for (int slot = 0; slot < kTableSlots; ++slot) {
        Ballast* ballast = ballastInSlot(slot);
        if (!ballast) continue;
        const bool takesPart = sceneTable[scene].includes(ballastTable[slot].group);
        ballast->sceneLevels[scene] = takesPart ? ballast->level : kNotInScene;
    }
}

// Takes the level of the first ballast in the group in slot order, or 0 when the group has no
// ballast on the line.
std::uint8_t DaliGateway::groupLevel(int group) {
    std::optional<std::uint8_t> level;
    forEachInGroup(group, [&](Ballast& ballast) {
        if (!level) level = ballast.level;
    });
    return level.value_or(0);
}

}  // namespace busdriver

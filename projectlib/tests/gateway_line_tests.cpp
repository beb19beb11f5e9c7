// A table transfer end to end: project object -> job engine -> bus driver -> simulated line,
// checked by the line's trace of driver calls and by the events that come back.
#include "gateway_support.h"
#include "testing/as_user.h"

#include <array>

#include <csignal>

using namespace corlink;
using namespace corlink::test;

namespace {

using GatewayLine = GatewayTest;

// The property calls of both tables: each table's element count at index 0, then pieces of one
// telegram (2 ballast entries of 4 bytes, 5 scene entries of 2 bytes).
std::vector<std::string> tableCalls(const std::string& verb, const std::string& countType) {
    std::vector<std::string> out;
    for (const auto& [property, dataType, elements, perTelegram] :
         {std::array{51, 20, 64, 2}, std::array{56, 18, 16, 5}}) {
        const std::string prefix = verb + " 4/" + std::to_string(property) + " type ";
        out.push_back(prefix + countType + " start 0 count 1");
        for (int start = 1; start <= elements; start += perTelegram) {
            out.push_back(prefix + std::to_string(dataType) + " start " + std::to_string(start) + " count " +
                          std::to_string(std::min(perTelegram, elements - start + 1)));
        }
    }
    return out;
}

}  // namespace

TEST_F(GatewayLine, TableDownloadWrites38PiecesAndTableUploadReads38) {
    fillTables(p);
    ASSERT_EQ(p.StartDownUpLoad(pdDownLoad, kEdi, kPara), 1);
    EXPECT_EQ(propertyCalls("Write").size(), 38u);
    EXPECT_EQ(propertyCalls("Write"), tableCalls("Write", "3"));
    EXPECT_TRUE(propertyCalls("Read").empty());
    EXPECT_EQ(line().openConnections(), 0);
    // Engine events 7, 6, 6, 8, 11 with their numbers (items; object and property; items and items
    // done; address) and the time each was raised: the first one's message pump moves the clock on.
    // Its result 9 (DownloadDone) comes back as pdDownLoad.
    EXPECT_EQ(events.loads, (std::vector<BusEvent>{{" Begin Download\t\tProps:0/2", 2, 0, kBuilt},
                                                   {" Property geschrieben\tObj.ID:4\t\tProp.ID:51", 4, 51, kLoaded},
                                                   {" Property geschrieben\tObj.ID:4\t\tProp.ID:56", 4, 56, kLoaded},
                                                   {" Ende Download\t\tProps:2/2", 2, 2, kLoaded},
                                                   {" Verbindung geschlossen\tPhys.Addr:1101", kGateway, 0, kLoaded}}));
    ASSERT_EQ(events.downUpLoads.size(), 1u);
    EXPECT_EQ(events.downUpLoads[0].TypLoad, pdDownLoad);

    line().clearTrace();
    events = Recorder{};
    now = kBuilt;
    ASSERT_EQ(p.StartDownUpLoad(pdupLoad, kEdi, kPara), 1);
    EXPECT_EQ(propertyCalls("Read").size(), 38u);
    EXPECT_EQ(propertyCalls("Read"), tableCalls("Read", "4"));
    EXPECT_TRUE(propertyCalls("Write").empty());
    // Engine events 3, 2, 2, 4, 11; its result 8 (UploadDone) comes back as pdupLoad.
    EXPECT_EQ(events.loads, (std::vector<BusEvent>{{" Beginn Upload\t\tProps:0/2", 2, 0, kBuilt},
                                                   {" Property geladen\t\tObj.ID:4\t\tProp.ID:51", 4, 51, kLoaded},
                                                   {" Property geladen\t\tObj.ID:4\t\tProp.ID:56", 4, 56, kLoaded},
                                                   {" Ende Upload\t\tProps:2/2", 2, 2, kLoaded},
                                                   {" Verbindung geschlossen\tPhys.Addr:1101", kGateway, 0, kLoaded}}));
    ASSERT_EQ(events.downUpLoads.size(), 1u);
    EXPECT_EQ(events.downUpLoads[0].TypLoad, pdupLoad);
    // The connection took the interface and the job's target as the project passed them.
    const auto& trace = line().trace();
    for (const char* call : {"Open 1 \"1\"", "RemoteAddress 4353", "RetryCount 2"})
        EXPECT_NE(std::find(trace.begin(), trace.end(), call), trace.end()) << call;
}

// Yesterday's run in a process of its own, killed when its last operation returned, and today's
// in this one with the same state folder: the gateway keeps what it took, as a gateway does
// through a restart of the tool.
TEST_F(GatewayLine, TheNextRunFindsWhatTheGatewayTookInTheRunBefore) {
    // Sends a command; with `polls`, polls until the reply is finished (or the polls run out).
    const auto command = [](clsOrvekDali& q, std::uint8_t code, std::uint8_t a = 0, std::uint8_t b = 0, int polls = 0) {
        if (q.StartNeuinstallation(pdDownLoad, kEdi, kPara, TypDaliCommand{code, a, b}) < 0) return TypDaliCommand{};
        for (int i = 0;
             i < polls && q.StartNeuinstallation(pdupLoad, kEdi, kPara, {}) >= 0 && q.daliCommand().Byte1 != 0xFF;
             ++i) {
        }
        return q.daliCommand();
    };
    // A new installation that finds the 5 ballasts, ended with command 3, and one assignment.
    const auto install = [&](clsOrvekDali& q, std::uint8_t slot, std::uint8_t group) {
        return command(q, 1, 0, 0, 10) == TypDaliCommand{0xFF, 5, 0} && command(q, 3).Byte1 == 0xFF &&
               command(q, 5, slot, group, 1).Byte1 == 0xFF;
    };
    const struct {
        const char* what;
        std::function<bool(clsOrvekDali&)> yesterday;
        std::function<void(clsOrvekDali&)> today;
    } days[] = {
        {"download, then upload: the tables come back",
         [](clsOrvekDali& q) { return fillTables(q), q.StartDownUpLoad(pdDownLoad, kEdi, kPara) == 1; },
         [](clsOrvekDali& q) {
             ASSERT_EQ(q.StartDownUpLoad(pdupLoad, kEdi, kPara), 1);
             for (std::int16_t i = 0; i < 64; ++i) {
                 const TypDaliGruppe g = q.DaliGruppe(i);
                 EXPECT_EQ(std::vector<int>({g.Gruppe, g.pAdrL, g.pAdrM, g.pAdrH}),
                           std::vector<int>({i % 17, i, i + 64, i + 128}))
                     << i;
             }
             for (std::int16_t i = 0; i < 16; ++i)
                 EXPECT_EQ(std::vector<int>({q.DaliScene(i).Byte1, q.DaliScene(i).Byte2}),
                           std::vector<int>({i, 0x80 | i}));
         }},
        {"installation, then post installation: nothing removed, nothing new, the assignment kept",
         [&](clsOrvekDali& q) { return install(q, 2, 7); },
         [&](clsOrvekDali& q) {
             EXPECT_EQ(command(q, 2, 0, 0, 10), (TypDaliCommand{0xFF, 0, 0}));
             ASSERT_EQ(q.StartDownUpLoad(pdupLoad, kEdi, kPara), 1);
             for (std::int16_t i = 0; i < 6; ++i) EXPECT_EQ(q.DaliGruppe(i).Gruppe, i == 2 ? 7 : i < 5 ? 16 : 255) << i;
         }},
        {"a group's level set (60 %), then read back",
         [&](clsOrvekDali& q) { return install(q, 0, 3) && command(q, 8, 3, 153).Byte1 == 0xFF; },
         [&](clsOrvekDali& q) {
             const TypDaliCommand r = command(q, 12, 3, 0, 1);
             EXPECT_NE(r.Byte1, 0xFF);
             EXPECT_EQ(r.Byte3, 153);
         }},
    };
    for (const auto& day : days) {
        SCOPED_TRACE(day.what);
        TempFolder state("-state");
        const auto run = [&] {
            line().reset();
            line().keepStateIn(state.dir);
        };
        EXPECT_EQ(unprivileged::runAs({::geteuid(), ::getegid(), false},
                                      [&] {
                                          run();
                                          return day.yesterday(p) ? ::kill(::getpid(), SIGKILL) : 1;
                                      }),
                  -1)
            << "killed at its end";
        run();
        clsOrvekDali today;
        size(today);
        today.letHeader(p.Header());
        day.today(today);
        line().reset();
    }
}

// Fuzz target: any bytes as the simulated gateway's state file. The reader takes a whole, checked
// state of the line or nothing: a refused state leaves the gateway as it was, a taken one is
// written back byte for byte. Read from its file as a connection opens, the gateway holds that
// state, or is empty with one report.
#include "fuzz_support.h"
#include "gateway_state.h"

using namespace busdriver;

namespace {

// The line the input's header names where the line takes it, else the default line; read so that
// a mutated state keeps reaching the checks past the line's.
LineConfig lineOf(const std::uint8_t* data, std::size_t size) {
    LineConfig line;
    if (size < 28) return line;
    const std::uint16_t address = static_cast<std::uint16_t>(data[10] | data[11] << 8);
    const std::size_t digits = data[12];
    const std::string model(reinterpret_cast<const char*>(data + 13), std::min<std::size_t>(digits, 10));
    const bool digitsOnly = digits >= 1 && digits <= 10 &&
                            std::all_of(model.begin(), model.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (address == 0 || !digitsOnly || data[23] > kTableSlots) return line;
    line.address = address;
    line.model = model;
    line.ballasts = data[23];
    line.seed = static_cast<std::uint32_t>(data[24] | data[25] << 8 | data[26] << 16) |
                static_cast<std::uint32_t>(data[27]) << 24;
    return line;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const LineConfig line = lineOf(data, size);
    const std::vector<std::uint8_t> input(data, data + size);

    DaliGateway gateway;
    gateway.populateLine(line.ballasts, line.seed);
    gateway.sceneTable[3] = {0x12, 0x34};
    const std::vector<std::uint8_t> before = encodeGatewayState(line, gateway);
    const std::optional<std::string> why = decodeGatewayState(data, size, line, gateway);
    FUZZ_CHECK(!why || !why->empty());
    FUZZ_CHECK(encodeGatewayState(line, gateway) == (why ? before : input));

    // From the file, as a run of the program opens its first connection.
    const std::filesystem::path& folder = corvane_fuzz::scratchFolder();
    const std::filesystem::path file = folder / stateFileName(line);
    corvane_fuzz::writeBytes(file, data, size);
    SimulatedLine simulated;
    int reports = 0;
    simulated.keepStateIn(folder, [&](const automation::AutomationError& e) {
        ++reports;
        FUZZ_CHECK(e.source() == kStateSource && e.number() == automation::errInvalidFileFormat);
    });
    const std::string parameters = "address=" + std::to_string(line.address) + ";model=" + line.model +
                                   ";ballasts=" + std::to_string(line.ballasts) + ";seed=" + std::to_string(line.seed);
    FUZZ_CHECK(simulated.open("1", automation::Variant(parameters), line.address) == openOk);
    FUZZ_CHECK(reports == (why ? 1 : 0));
    DaliGateway empty;
    empty.populateLine(line.ballasts, line.seed);
    FUZZ_CHECK(encodeGatewayState(line, simulated.gateway()) == (why ? encodeGatewayState(line, empty) : input));
    // Each input names a line of its own: the folder keeps none of them.
    std::filesystem::remove(file);
    std::filesystem::remove(file.string() + ".lock");
    return 0;
}

/*
 * Serves the simulated gateway's side of the bus: it parses the line's parameter string, keeps the
 * gateway's properties in a fixed table, and answers property reads and writes as telegrams would
 * carry them. Each bus call (open, maskVersion, readProperty, writeProperty) runs inside a
 * Request, which first takes a state another program left and writes the gateway's changes when
 * the call ends. Test faults are checked at fixed points: call() for driver calls, exchange() for
 * every answer, and element() and readProperty() for what a reply holds. property() and
 * decodeElements() check a request before exchange() runs, so a refused request uses no answer and
 * no transient failure.
 */
#include "simulated_line.h"

#include "automation_error.h"
#include "gateway_state.h"
#include "property_types.h"

#include <algorithm>
#include <cctype>
#include <optional>

namespace busdriver {

using automation::Variant;

// One interface-object property of the gateway.
struct SimulatedLine::Property {
    int object;
    int id;
    int dataType;
    // The count a start-0 read returns, and the highest 1-based index a request may reach.
    int elements;
    bool writable;
    bool loadControl;  // a load-state control, also read and written as PT_CONTROL
};

namespace {

// The data type number that a load-state control also accepts besides its own type.
constexpr int kPtControl = 0;
// count elements of elementSize bytes each must fit in this many bytes: with 3-byte elements, at
// most 3 per request.
constexpr int kTelegramBytes = 10;
// Properties by object * 1000 + property id.
constexpr int kBallastTable = 4051;
constexpr int kSceneTable = 4056;
constexpr int kCommandChannel = 4059;
constexpr int kOrderNumber = 5015;
constexpr int kFirmware = 5202;

int key(const SimulatedLine::Property& p) { return p.object * 1000 + p.id; }

// Fields: object, property id, data type, elements, writable, loadControl. The four properties of
// objects 6 and 3 have no case of their own; element() and store() reach them through
// stateRegister().
constexpr SimulatedLine::Property kProperties[] = {
    {4, 51, 20, kTableSlots, true, false},  // ballast table
    {4, 56, 18, kSceneCount, true, false},  // scene table
    {4, 59, 19, 1, true, false},            // command channel
    {5, 15, 12, 1, false, false},           // order number
    {5, 202, 21, 1, false, false},          // firmware version
    {6, 5, 2, 1, true, true},               // application load state
    {6, 6, 2, 1, true, false},              // application run state
    {3, 5, 2, 1, true, true},               // load state
    {3, 6, 2, 1, true, false},              // run state
};

// A property takes only its own data type (and a load-state control PT_CONTROL as well), so only
// the types of kProperties and the element counts' PT_INT and PT_UNSIGNED_INT reach the coding.
bool isNumericType(int type) { return propertyType(type).shape == ValueShape::Long; }
// PT_CHAR, PT_INT and PT_LONG are signed; their unsigned twins start at 0.
bool isSignedType(int type) { return type == 1 || type == 3 || type == 8; }

int elementSize(int type) { return propertyType(type).elementSize; }

// Strips only spaces and tabs. An all-blank text gives the empty string.
std::string trim(const std::string& text) {
    const std::size_t b = text.find_first_not_of(" \t");
    if (b == std::string::npos) return {};
    return text.substr(b, text.find_last_not_of(" \t") - b + 1);
}

// Texts of different lengths never match. Each char is cast to unsigned char before tolower, which
// a negative char value may not be given.
bool equalsIgnoringCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// A whole decimal number of digits only, within min..max.
bool parseWhole(const std::string& text, std::int64_t min, std::int64_t max, std::int64_t& out) {
    // Ten digits at most keep stoll within int64 (9999999999). Signs and blanks are refused, but
    // leading zeros pass.
    if (text.empty() || text.size() > 10) return false;
    if (!std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) return false;
    out = std::stoll(text);
    return out >= min && out <= max;
}

// Raises statusInvalidArgument and never returns, so callers may use it in place of a return.
[[noreturn]] void invalid(const char* source, const std::string& what) {
    automation::raise(statusInvalidArgument, source, what);
}

// The elements carried by a written value: one element, or an array of `count` elements.
std::vector<std::vector<std::uint8_t>> decodeElements(const Variant& value, int dataType, int count,
                                                      const char* source) {
    const bool numeric = isNumericType(dataType);
    const int size = elementSize(dataType);
    const auto one = [&](const Variant& v) {
        std::vector<std::uint8_t> bytes;
        if (numeric) {
            if (v.isArray()) automation::raiseRuntime(automation::errTypeMismatch);
            const std::int64_t n = automation::toLong(v);
            // Numeric elements are coded big-endian in elementSize bytes. A signed type takes
            // -span/2..span/2-1; an unsigned one takes 0..span-1. With 2 unsigned bytes, 300
            // becomes 0x01, 0x2C and 65536 overflows.
            const std::int64_t span = std::int64_t{1} << (8 * size);
            const std::int64_t min = isSignedType(dataType) ? -span / 2 : 0;
            if (n < min || n >= min + span) automation::raiseRuntime(automation::errOverflow);
            for (int k = size - 1; k >= 0; --k) bytes.push_back(static_cast<std::uint8_t>((n >> (8 * k)) & 0xFF));
        } else {
            // A block element must be an array of exactly elementSize items, each taken as a byte.
            if (!v.isArray() || v.count() != static_cast<std::size_t>(size))
                automation::raiseRuntime(automation::errTypeMismatch);
            for (const Variant& e : v.elements()) bytes.push_back(automation::toByte(e));
        }
        return bytes;
    };
    try {
        // The value is read as a list of elements when count > 1, or when it is a one-item array
        // whose item is itself an array or whose type is numeric. Otherwise the whole value is one
        // element, as for a single block given as a plain byte array.
        const bool list =
            value.isArray() && (count > 1 || (value.count() == 1 && (numeric || value.elements()[0].isArray())));
        if (!list) return {one(value)};
        if (value.count() != static_cast<std::size_t>(count))
            invalid(source, "The value does not hold the elements written");
        std::vector<std::vector<std::uint8_t>> out;
        for (const Variant& e : value.elements()) out.push_back(one(e));
        return out;
    } catch (const automation::AutomationError& e) {
        if (e.number() == statusInvalidArgument) throw;
        invalid(source, "The value does not fit the property's data type");
    }
}

}  // namespace

bool parsePhysicalAddress(const std::string& text, std::uint16_t& address) {
    std::int64_t value = 0;
    // Without a dot the whole text is a number 0..65535. With dots there must be exactly two, and
    // no part may be empty.
    if (text.find('.') == std::string::npos) {
        if (!parseWhole(text, 0, 0xFFFF, value)) return false;
        address = static_cast<std::uint16_t>(value);
        return true;
    }
    const std::size_t first = text.find('.');
    const std::size_t second = text.find('.', first + 1);
    if (second == std::string::npos || text.find('.', second + 1) != std::string::npos) return false;
    std::int64_t area = 0, line = 0, device = 0;
    if (!parseWhole(text.substr(0, first), 0, 15, area) ||
        !parseWhole(text.substr(first + 1, second - first - 1), 0, 15, line) ||
        !parseWhole(text.substr(second + 1), 0, 255, device))
        return false;
    // area is 4 bits, line is 4 bits and device is 8 bits: 1.1.1 gives (1<<12)|(1<<8)|1 = 0x1101,
    // the default address.
    address = static_cast<std::uint16_t>((area << 12) | (line << 8) | device);
    return true;
}

namespace {

// Reads the parameter string into config; the first part it cannot take ends the reading.
std::optional<ParameterFault> readLineParameters(const std::string& text, LineConfig& config) {
    std::size_t pos = 0;
    // The <= also visits the part after a trailing ';'. An empty text yields one empty part, which
    // is skipped.
    while (pos <= text.size()) {
        std::size_t end = text.find(';', pos);
        if (end == std::string::npos) end = text.size();
        const std::string part = trim(text.substr(pos, end - pos));
        pos = end + 1;
        const std::size_t eq = part.find('=');
        // A part without '=' changes nothing, so an interface string such as "1" passes through.
        if (eq == std::string::npos) continue;
        std::string key = trim(part.substr(0, eq));
        std::transform(key.begin(), key.end(), key.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        const std::string value = trim(part.substr(eq + 1));
        std::optional<ParameterFault> fault;
        // A whole number within min..max; otherwise the fault names the key and its range.
        std::int64_t n = 0;
        // The whole lambda records the key's range as the fault and returns false when the value
        // does not parse.
        const auto whole = [&](std::int64_t min, std::int64_t max) {
            if (!parseWhole(value, min, max, n)) fault = ParameterFault{key, std::to_string(min), std::to_string(max)};
            return !fault;
        };
        if (key == "address") {
            // The address is written into config before the check, and address 0 is refused with
            // the dotted range as the fault.
            if (!parsePhysicalAddress(value, config.address) || config.address == 0) {
                fault = ParameterFault{key, "0.0.1", "15.15.255"};
            }
        } else if (key == "model") {
            // The model is kept as text, leading zeros included, once it is checked as 1 to 10
            // digits.
            if (whole(0, 9999999999)) config.model = value;
        } else if (key == "ballasts") {
            if (whole(0, kTableSlots)) config.ballasts = static_cast<int>(n);
        } else if (key == "seed") {
            if (whole(0, 0xFFFFFFFF)) config.seed = static_cast<std::uint32_t>(n);
        } else if (key == "polls") {
            if (whole(0, 10000)) config.polls = static_cast<int>(n);
        } else if (key == "mask") {
            if (whole(0, 0xFFFF)) config.maskVersion = static_cast<std::int32_t>(n);
        } else {
            // An empty low and high mark an unknown key; parseLineParameters picks its message by
            // that.
            fault = ParameterFault{key, {}, {}};
        }
        // The first fault stops the reading. Parts before it have already been written into the
        // config the caller passed.
        if (fault) return fault;
    }
    return std::nullopt;
}

}  // namespace

bool parseLineParameters(const std::string& text, LineConfig& config, std::string* error) {
    // The parse works on a copy, so a failing string leaves config as it was, even where earlier
    // parts were good.
    LineConfig result = config;
    if (const auto fault = readLineParameters(text, result)) {
        if (error) {
            *error = fault->low.empty() ? "unknown key: " + fault->key
                                        : "bad " + fault->key + ", not within " + fault->low + ".." + fault->high;
        }
        return false;
    }
    config = result;
    return true;
}

std::optional<ParameterFault> checkLineParameters(const std::string& text) {
    // The scratch config lets the string be checked without touching the line.
    LineConfig scratch;
    return readLineParameters(text, scratch);
}

bool selectsSimulatedLine(const std::string& interfaceId) {
    // "1" must match exactly after trimming. Only the GUID is compared without regard to case.
    const std::string id = trim(interfaceId);
    return id == kDefaultInterfaceId || equalsIgnoringCase(id, kSimulatedLineGuid);
}

// One request on the gateway: with a state folder, the state another program left is taken
// first, and what the request changed is written when it ends, however it ends. While the state's
// lock cannot be had the gateway does not answer: a request with a source raises statusNoAnswer,
// an Open finds no device (answers()).
class SimulatedLine::Request {
public:
    // answers_ is true when there is no store. Otherwise it is begin's result, which takes the
    // state another program left.
    explicit Request(SimulatedLine& line, const char* source = nullptr)
        : line_(line), answers_(!line.store_ || line.store_->begin(line.config_, line.gateway_)) {
        // When the constructor throws, the destructor does not run, so end is not called without
        // the lock. A request without a source (open) checks answers() itself.
        if (!answers_ && source) automation::raise(statusNoAnswer, source, "The device does not answer");
    }
    ~Request() {
        // This runs on every way out after the Request was built, exceptions included, so stores
        // made before a failed verify are written too.
        if (line_.store_ && answers_) line_.store_->end(line_.config_, line_.gateway_);
    }
    Request(const Request&) = delete;
    Request& operator=(const Request&) = delete;
    bool answers() const { return answers_; }

private:
    SimulatedLine& line_;
    bool answers_;
};

SimulatedLine::SimulatedLine() { reset(); }

SimulatedLine::~SimulatedLine() = default;

void SimulatedLine::keepStateIn(const std::filesystem::path& folder, StateReport report) {
    // The old store is dropped first, so its destructor runs before a new folder is used.
    store_.reset();
    if (!folder.empty()) {
        store_ = std::make_unique<StateStore>(folder, std::move(report));
    } else if (report) {
        // Only the report hears of the missing folder; without a report, the change to memory-only
        // state is silent.
        report(automation::AutomationError(automation::errPathNotFound, kStateSource,
                                           "No folder for the simulated gateway's state ($XDG_STATE_HOME or $HOME): "
                                           "the gateway keeps what it takes only while the program runs"));
    }
}

void SimulatedLine::reset() {
    // The store is dropped, so from here on the state lives in memory only.
    store_.reset();
    config_ = LineConfig{};
    gateway_.clearMemory();
    gateway_.populateLine(config_.ballasts, config_.seed);
    // config_ already equals the defaults here, so apply does not rewire again; it only sets the
    // model and polls.
    apply(config_);
    clearFaults();
    trace_.clear();
    openConnections_ = 0;
    retriesUsed_ = 0;
}

bool SimulatedLine::configure(const std::string& parameters, std::string* error) {
    // Works on a copy: a parse failure leaves the line and gateway untouched.
    LineConfig next = config_;
    if (!parseLineParameters(parameters, next, error)) return false;
    apply(next);
    return true;
}

void SimulatedLine::apply(const LineConfig& config) {
    // Only a new ballast count or seed rewires the line. Model and polls are set on every apply;
    // address and mask are only stored.
    const bool rewire = config.ballasts != config_.ballasts || config.seed != config_.seed;
    config_ = config;
    gateway_.setModel(config_.model);
    gateway_.searchPolls = config_.polls;
    if (rewire) gateway_.populateLine(config_.ballasts, config_.seed);
}

void SimulatedLine::failOpen(std::int32_t code, int afterOpens) {
    openFailure_ = code;
    opensBeforeFailure_ = afterOpens;
}

void SimulatedLine::failCall(int n, std::int32_t number, std::string match) {
    // n is raised to at least 1, so n <= 0 fails the next matching call.
    callFaults_.push_back({std::max(n, 1), number, std::move(match)});
}

void SimulatedLine::failTransiently(int attempts) { transientFailures_ = attempts; }

void SimulatedLine::setVerifyDifference(int objectIndex, int propertyId, bool on) {
    verifyDifferences_[{objectIndex, propertyId}] = on;
}

void SimulatedLine::setReplyFault(int objectIndex, int propertyId, ReplyFault fault) {
    replyFaults_[{objectIndex, propertyId}] = fault;
}

void SimulatedLine::stopAnswering(int afterExchanges) { answersLeft_ = afterExchanges; }

void SimulatedLine::clearFaults() {
    callFaults_.clear();
    openFailure_ = 0;
    opensBeforeFailure_ = 0;
    transientFailures_ = 0;
    answersLeft_ = -1;
    verifyDifferences_.clear();
    replyFaults_.clear();
}

void SimulatedLine::call(const std::string& entry, const char* source) {
    trace_.push_back(entry);
    std::optional<std::int32_t> failure;
    for (auto it = callFaults_.begin(); it != callFaults_.end();) {
        // rfind(match, 0) == 0 tests for a prefix, so an empty match takes every entry. Each
        // matching fault counts down on each call. Several may run out together; all are removed,
        // and the first in order gives the number.
        if (entry.rfind(it->match, 0) == 0 && --it->remaining == 0) {
            if (!failure) failure = it->number;
            it = callFaults_.erase(it);
        } else {
            ++it;
        }
    }
    // The entry is already in the trace when the failure is raised.
    if (failure) automation::raise(*failure, source, "The driver call failed");
}

std::int32_t SimulatedLine::open(const std::string& interfaceId, const Variant& parameters, std::uint16_t address) {
    if (!selectsSimulatedLine(interfaceId)) return openUnknownInterface;
    // A number is taken as text too. The parameters are applied before the device checks, so they
    // stay set even when Open then finds no device.
    if (!(parameters.isString() || parameters.isEmpty() || parameters.isNumber())) return openBadParameters;
    if (!configure(automation::toText(parameters))) return openBadParameters;
    // Built without a source: an unheld lock gives openNoDevice instead of raising.
    const Request request(*this);
    // The address is compared after configure, so the parameter string picks the address that
    // answers. Open itself uses no answer.
    if (!request.answers() || answersLeft_ == 0 || address != config_.address) return openNoDevice;
    if (openFailure_ != 0) {
        // Each successful open before the limit counts down opensBeforeFailure_. From then on
        // every Open returns the code.
        if (opensBeforeFailure_ == 0) return openFailure_;
        --opensBeforeFailure_;
    }
    ++openConnections_;
    return openOk;
}

void SimulatedLine::close() {
    // Extra closes never drive the count below zero.
    if (openConnections_ > 0) --openConnections_;
}

void SimulatedLine::exchange(int retries, const char* source) {
    // retries < 0: a connection-level request, which transient faults do not touch.
    const bool transient = retries >= 0;
    // A call makes max(retries, 0) + 1 attempts. With retries 2 and failTransiently(2), attempts 0
    // and 1 fail, attempt 2 answers, and retriesUsed_ grows by 2. Transient failures use no
    // answer; only the attempt that answers counts down answersLeft_.
    for (int attempt = 0; attempt <= std::max(retries, 0); ++attempt) {
        if (answersLeft_ == 0) break;
        if (attempt > 0) ++retriesUsed_;
        if (transient && transientFailures_ > 0) {
            --transientFailures_;
            continue;
        }
        if (answersLeft_ > 0) --answersLeft_;
        return;
    }
    automation::raise(statusNoAnswer, source, "The device does not answer");
}

std::int32_t SimulatedLine::maskVersion(const char* source) {
    // A connection-level request: one attempt, no transient failures, still counted against
    // answersLeft_.
    const Request request(*this, source);
    exchange(-1, source);
    return config_.maskVersion;
}

const SimulatedLine::Property& SimulatedLine::property(int objectIndex, int propertyId, int dataType, int start,
                                                       int count, const char* source) const {
    const auto it = std::find_if(std::begin(kProperties), std::end(kProperties),
                                 [&](const Property& p) { return p.object == objectIndex && p.id == propertyId; });
    if (it == std::end(kProperties))
        automation::raise(
            statusUnknownProperty, source,
            "The device has no property " + std::to_string(objectIndex) + "/" + std::to_string(propertyId));
    // Start 0 addresses the element count, which must be exactly one PT_INT (3) or PT_UNSIGNED_INT
    // (4).
    if (start == 0) {
        if (count != 1 || (dataType != 3 && dataType != 4))
            invalid(source, "An element count is one PT_INT or PT_UNSIGNED_INT");
        return *it;
    }
    // Starts are 1-based, and start + count - 1 may not pass elements. The int64 sum cannot
    // overflow.
    if (start < 0 || count < 1 || static_cast<std::int64_t>(start) + count - 1 > it->elements)
        invalid(source, "Element index out of range");
    if (dataType != it->dataType && !(it->loadControl && dataType == kPtControl))
        invalid(source, "The data type does not match the property");
    if (count * elementSize(dataType) > kTelegramBytes) invalid(source, "More elements than one telegram carries");
    return *it;
}

std::uint8_t& SimulatedLine::stateRegister(const Property& p) {
    DeviceStates& s = gateway_.states;
    // Object 6 holds the application's states; any other object here (3) holds the device's.
    // Property 5 is load and 6 is run.
    if (p.object == 6) return p.id == 5 ? s.applicationLoad : s.applicationRun;
    return p.id == 5 ? s.load : s.run;
}

// index is 0-based. poll selects pollReply, which reads (a bus read), over peekReply, which looks
// without taking (a read-back).
std::vector<std::uint8_t> SimulatedLine::element(const Property& p, int dataType, int index, bool poll) {
    std::vector<std::uint8_t> bytes;
    switch (key(p)) {
    case kBallastTable: {
        const BallastEntry& e = gateway_.ballastTable[index];
        bytes = {e.group, e.low, e.middle, e.high};
        break;
    }
    case kSceneTable: bytes = {gateway_.sceneTable[index].byte1, gateway_.sceneTable[index].byte2}; break;
    case kCommandChannel: {
        const CommandBytes reply = poll ? gateway_.pollReply() : gateway_.peekReply();
        bytes.assign(reply.begin(), reply.end());
        break;
    }
    case kOrderNumber: bytes.assign(gateway_.orderInfo.begin(), gateway_.orderInfo.end()); break;
    case kFirmware: bytes.assign(gateway_.firmware.begin(), gateway_.firmware.end()); break;
    // A state register's byte leads, and zeros fill the rest of the element size, so a numeric
    // read of more than one byte sees it in the high byte.
    default: bytes = {stateRegister(p)}; bytes.resize(elementSize(dataType), 0);
    }
    const auto difference = verifyDifferences_.find({p.object, p.id});
    // Flips bit 0 of the first byte on every read and read-back, so a verified write of the
    // property always differs.
    if (difference != verifyDifferences_.end() && difference->second) bytes[0] ^= 1;
    return bytes;
}

void SimulatedLine::store(const Property& p, int index, const std::vector<std::uint8_t>& b) {
    switch (key(p)) {
    case kBallastTable: gateway_.ballastTable[index] = {b[0], b[1], b[2], b[3]}; break;
    case kSceneTable: gateway_.sceneTable[index] = {b[0], b[1]}; break;
    case kCommandChannel: gateway_.writeCommand({b[0], b[1], b[2]}); break;
    // Only the first byte of the written element reaches a state register.
    default: stateRegister(p) = b[0];
    }
}

Variant SimulatedLine::readProperty(int objectIndex, int propertyId, int dataType, int start, int count, int retries,
                                    const char* source) {
    const Request request(*this, source);
    const Property& p = property(objectIndex, propertyId, dataType, start, count, source);
    // The exchange comes after the property checks, so a refused read uses no answer.
    exchange(retries, source);
    const auto found = replyFaults_.find({objectIndex, propertyId});
    const ReplyFault fault = found == replyFaults_.end() ? ReplyFault::none : found->second;
    // An empty reply still used the answer counted above.
    if (fault == ReplyFault::empty) return {};
    if (start == 0) return Variant(static_cast<std::int32_t>(p.elements - (fault == ReplyFault::tooShort ? 1 : 0)));

    const bool numeric = isNumericType(dataType);
    std::vector<std::vector<std::uint8_t>> elements;
    // Reading the command channel polls its reply each time, so a second read does not see the
    // same reply.
    for (int i = 0; i < count; ++i) elements.push_back(element(p, dataType, start - 1 + i, true));
    // tooShort drops the last element when there are several. A single block loses its last byte,
    // and a single number stays whole.
    if (fault == ReplyFault::tooShort) {
        if (count > 1)
            elements.pop_back();
        else if (!numeric)
            elements[0].pop_back();
    }
    const bool outOfRange = fault == ReplyFault::outOfRange;
    // Numeric bytes fold big-endian into one int32, plus 256 for outOfRange. A block under
    // outOfRange becomes Longs with 256 added to its first byte: {5, 7} becomes {261, 7}.
    const auto shape = [&](const std::vector<std::uint8_t>& bytes) {
        if (numeric) {
            std::int32_t n = 0;
            for (std::uint8_t b : bytes) n = (n << 8) | b;
            return Variant(outOfRange ? n + 256 : n);
        }
        if (!outOfRange) return Variant::bytes(bytes);
        std::vector<std::int32_t> numbers(bytes.begin(), bytes.end());
        numbers[0] += 256;
        return Variant::longs(numbers);
    };
    // One element is returned bare. Several numbers become one Long array, and several blocks an
    // array of variants.
    if (count == 1) return shape(elements[0]);
    std::vector<Variant> values;
    for (const auto& e : elements) values.push_back(shape(e));
    if (!numeric) return Variant::variants(std::move(values));
    std::vector<std::int32_t> numbers;
    for (const Variant& v : values) numbers.push_back(automation::toLong(v));
    return Variant::longs(numbers);
}

void SimulatedLine::writeProperty(int objectIndex, int propertyId, int dataType, int start, int count,
                                  const Variant& value, bool verify, int retries, const char* source) {
    const Request request(*this, source);
    const Property& p = property(objectIndex, propertyId, dataType, start, count, source);
    if (!p.writable) automation::raise(statusReadOnly, source, "The property cannot be written");
    if (start == 0) {
        // The count value must code to the fixed count, read as two big-endian bytes. Writing that
        // same count stores nothing, but it still uses an exchange.
        const auto bytes = decodeElements(value, dataType, 1, source).front();
        if (((bytes[0] << 8) | bytes[1]) != p.elements)
            invalid(source, "The element count of this property is fixed at " + std::to_string(p.elements));
        exchange(retries, source);
        return;
    }
    const auto elements = decodeElements(value, dataType, count, source);
    // The exchange comes before any store, so a call that gets no answer leaves the gateway
    // unchanged.
    exchange(retries, source);
    for (int i = 0; i < count; ++i) store(p, start - 1 + i, elements[static_cast<std::size_t>(i)]);
    // The command channel reads back its reply, not the command: there is nothing to verify.
    if (!verify || key(p) == kCommandChannel) return;
    for (int i = 0; i < count; ++i) {
        // Read back without polling, so the read-back does not consume a reply.
        const auto back = element(p, dataType, start - 1 + i, false);
        const auto& written = elements[static_cast<std::size_t>(i)];
        // A load-state control reads back only its state.
        const bool same = dataType == kPtControl ? back[0] == written[0] : back == written;
        // The first difference raises, yet every element stays stored, and the Request's end still
        // writes them.
        if (!same) automation::raise(statusVerifyFailed, source, "The value read back differs from the value written");
    }
}

SimulatedLine& simulatedLine() {
    // A function-local static: one line per process, built at the first call.
    static SimulatedLine line;
    return line;
}

}  // namespace busdriver

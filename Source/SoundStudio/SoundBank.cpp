/*
 * Turns a JSON bank into a BankData whose events already hold their decoded samples. read_bank
 * loads the text and derives the sample folder, parse_bank builds the JSON document, and a
 * BankReader walks it: buses first, then events, each with its parameters and sample. The first
 * problem ends the walk with a result code and a reason in the caller's error string. The result
 * is gathered in a local bank and handed over only on success, so a failed read leaves the
 * caller's bank as it was.
 */
#include "SoundStudio/SoundBank.h"

#include "SoundStudio/StudioLog.h"
#include "SoundStudio/WavDecoder.h"

#include <rapidjson/document.h>
#include <rapidjson/encodedstream.h>
#include <rapidjson/error/en.h>
#include <rapidjson/memorystream.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <system_error>

namespace Snd {
namespace {

// 64 << 20 is 67,108,864 bytes; a file of exactly that size is still read.
constexpr std::uintmax_t MAX_FILE_BYTES = 64u << 20;   // larger banks or samples are refused, not read
const std::string BUS_ROOT = "bus:/";
const std::string EVENT_PREFIX = "event:/";

// Asks for the size first, so an oversized file costs no memory. A missing file makes file_size
// set the error code, which gives false and leaves the text untouched.
bool read_whole(const std::string& path, std::string& text) {
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error || size > MAX_FILE_BYTES) {
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    std::ostringstream stream;
    stream << in.rdbuf();
    text = stream.str();
    // The input stream's own state is what counts: it is failed when the file could not be opened,
    // even though its size was known.
    return static_cast<bool>(in);
}

// A sample name stays inside the sample folder.
bool is_plain_name(const std::string& name) {
    const std::filesystem::path path(name);
    if (name.empty() || path.is_absolute()) {
        return false;
    }
    // Compares whole path components, so "a..b.wav" passes while "../x.wav" is refused. So is
    // "a/../b.wav", although it would end up inside the folder.
    for (const std::filesystem::path& part : path) {
        if (part == "..") {
            return false;
        }
    }
    return true;
}

// Serves one bank: the declared buses and the decoded samples pile up in its members during read.
// It holds the bank and the error string by reference, so both must outlive it.
class BankReader {
public:
    BankReader(const std::string& sampleFolder, BankData& bank, std::string& error)
        : m_sampleFolder(sampleFolder), m_bank(bank), m_error(error) {}

    Result read(const rapidjson::Value& root) {
        if (!root.IsObject()) {
            return _fail(ERR_FILE_BAD, "the bank is not a JSON object");
        }
        // Buses come first whatever their order in the JSON, because _read_event looks each
        // event's bus up in m_declared.
        const Result buses = _read_buses(root);
        return buses != OK ? buses : _read_events(root);
    }

private:
    // Stores the reason and passes the code through, so a check can fail in one return statement.
    // Callers return at once, which keeps the first reason from being overwritten.
    Result _fail(Result result, const std::string& why) {
        m_error = why;
        return result;
    }

    Result _read_buses(const rapidjson::Value& root) {
        const auto member = root.FindMember("Buses");
        if (member == root.MemberEnd()) {
            return OK;
        }
        if (!member->value.IsArray()) {
            return _fail(ERR_FILE_BAD, "\"Buses\" is not an array");
        }
        for (const rapidjson::Value& bus : member->value.GetArray()) {
            if (!bus.IsString() || bus.GetStringLength() == 0) {
                return _fail(ERR_FILE_BAD, "a bus name is not a non-empty string");
            }
            const std::string path = BUS_ROOT + bus.GetString();
            // insert tells whether the path is new, so a bus named twice is listed once, at its
            // first place. "Music" becomes "bus:/Music".
            if (m_declared.insert(path).second) {
                m_bank.m_buses.push_back(path);
            }
        }
        return OK;
    }

    Result _read_events(const rapidjson::Value& root) {
        const auto member = root.FindMember("Events");
        if (member == root.MemberEnd()) {
            return OK;
        }
        if (!member->value.IsArray()) {
            return _fail(ERR_FILE_BAD, "\"Events\" is not an array");
        }
        std::set<std::string> paths;
        for (const rapidjson::Value& value : member->value.GetArray()) {
            EventInfo event;
            const Result result = _read_event(value, event);
            if (result != OK) {
                return result;
            }
            // Unlike a repeated bus, a repeated event path refuses the whole bank.
            if (!paths.insert(event.m_path).second) {
                return _fail(ERR_FILE_BAD, "the event " + event.m_path + " is listed twice");
            }
            m_bank.m_events.push_back(std::move(event));
        }
        return OK;
    }

    Result _read_event(const rapidjson::Value& value, EventInfo& event) {
        if (!value.IsObject() || !_string(value, "Path", event.m_path) || !_string(value, "Sample", event.m_sample)) {
            return _fail(ERR_FILE_BAD, "an event lacks a string \"Path\" or \"Sample\"");
        }
        // The size test also refuses a bare "event:/" of 7 characters; "event:/a" is the shortest
        // form that passes. compare gives non-zero when the prefix differs.
        if (event.m_path.size() <= EVENT_PREFIX.size() || event.m_path.compare(0, EVENT_PREFIX.size(), EVENT_PREFIX)) {
            return _fail(ERR_FILE_BAD, "the event path " + event.m_path + " does not begin with event:/");
        }
        std::string bus;
        if (value.HasMember("Bus")) {
            if (!_string(value, "Bus", bus)) {
                return _fail(ERR_FILE_BAD, "the bus of " + event.m_path + " is not a string");
            }
            event.m_bus = BUS_ROOT + bus;
        }
        // Tests the name as written, not the full path: a missing or empty "Bus" leaves the event
        // on the root "bus:/", which needs no declaration.
        if (!bus.empty() && !m_declared.count(event.m_bus)) {
            return _fail(ERR_FILE_BAD, "the bus of " + event.m_path + " is not declared");
        }
        // Absent members keep the EventInfo defaults: no loop, no fade-out, volume 1.
        if (!_flag(value, "Loop", event.m_loop) || !_number(value, "Fade Out", event.m_fadeOut) ||
            !_number(value, "Volume", event.m_volume) || event.m_fadeOut < 0.0f || event.m_volume < 0.0f) {
            return _fail(ERR_FILE_BAD, "\"Loop\", \"Fade Out\" or \"Volume\" of " + event.m_path + " is invalid");
        }
        const Result parameters = _read_parameters(value, event);
        return parameters != OK ? parameters : _load_sample(event);
    }

    Result _read_parameters(const rapidjson::Value& value, EventInfo& event) {
        const auto member = value.FindMember("Parameters");
        if (member == value.MemberEnd()) {
            return OK;
        }
        if (!member->value.IsArray()) {
            return _fail(ERR_FILE_BAD, "the parameters of " + event.m_path + " are not an array");
        }
        for (const rapidjson::Value& entry : member->value.GetArray()) {
            ParameterInfo parameter;
            // The range is checked after defaults (0 to 1, default 0) fill the gaps. So "Min" 2
            // without "Max" is refused, since 2 > 1, and "Min" 1 with "Max" 5 needs a "Default",
            // since 0 lies below 1. Equal bounds are allowed.
            if (!entry.IsObject() || !_string(entry, "Name", parameter.m_name) ||
                !_number(entry, "Min", parameter.m_minimum) || !_number(entry, "Max", parameter.m_maximum) ||
                !_number(entry, "Default", parameter.m_defaultValue) || parameter.m_minimum > parameter.m_maximum ||
                parameter.m_defaultValue < parameter.m_minimum || parameter.m_defaultValue > parameter.m_maximum) {
                return _fail(ERR_FILE_BAD, "a parameter of " + event.m_path + " is invalid");
            }
            event.m_parameters.push_back(parameter);
        }
        return OK;
    }

    Result _load_sample(EventInfo& event) {
        if (!is_plain_name(event.m_sample)) {
            return _fail(ERR_FILE_BAD, "the sample name " + event.m_sample + " leaves the sample folder");
        }
        // Events naming the same sample share one decoded Sample, so its memory is paid for once.
        if (const auto it = m_samples.find(event.m_sample); it != m_samples.end()) {
            event.m_sound = it->second;
            return OK;
        }
        std::string bytes;
        const std::string path = m_sampleFolder + event.m_sample;
        // A sample above the size limit fails here too, with the same code as a missing one.
        if (!read_whole(path, bytes)) {
            return _fail(ERR_FILE_NOTFOUND, "the sample " + path + " could not be read");
        }
        auto sample = std::make_shared<Sample>();
        std::string why;
        if (!decode_wav(bytes, *sample, why)) {
            return _fail(ERR_SAMPLE_BAD, "the sample " + path + " could not be decoded: " + why);
        }
        event.m_sound = m_samples[event.m_sample] = sample;
        return OK;
    }

    // Optional members keep their default when absent; present ones must have the right type.
    static bool _string(const rapidjson::Value& value, const char* key, std::string& out) {
        const auto member = value.FindMember(key);
        if (member == value.MemberEnd() || !member->value.IsString()) {
            return false;
        }
        // The length is passed along so that a string holding an escaped NUL is not cut short
        // there.
        out.assign(member->value.GetString(), member->value.GetStringLength());
        return true;
    }
    static bool _flag(const rapidjson::Value& value, const char* key, bool& out) {
        const auto member = value.FindMember(key);
        if (member == value.MemberEnd()) {
            return true;
        }
        // A value of the wrong type sets the flag to false, but the false return makes the caller
        // refuse the event.
        out = member->value.IsBool() && member->value.GetBool();
        return member->value.IsBool();
    }
    static bool _number(const rapidjson::Value& value, const char* key, float& out) {
        const auto member = value.FindMember(key);
        if (member == value.MemberEnd()) {
            return true;
        }
        // Accepts integers as well as decimals, up to 1e6 either way, so the narrowing to float
        // below cannot overflow.
        if (!member->value.IsNumber() || std::abs(member->value.GetDouble()) > 1e6) {
            return false;
        }
        out = static_cast<float>(member->value.GetDouble());
        return true;
    }

    std::string m_sampleFolder;
    BankData& m_bank;
    std::string& m_error;
    // Full paths such as "bus:/Music", the same form as EventInfo::m_bus, so the two compare
    // directly.
    std::set<std::string> m_declared;
    std::map<std::string, std::shared_ptr<const Sample>> m_samples;   // each file decoded once per bank
};

// The whole bank, parsed without recursion (a byte-order mark skipped); false, with one ERROR naming the path,
// when it is no JSON.
bool parse(const std::string& text, const std::string& path, rapidjson::Document& document) {
    rapidjson::MemoryStream memory(text.data(), text.size());
    rapidjson::EncodedInputStream<rapidjson::UTF8<>, rapidjson::MemoryStream> stream(memory);
    document.ParseStream<rapidjson::kParseIterativeFlag>(stream);
    if (!document.HasParseError()) {
        return true;
    }
    // Only a syntax error is logged here; failures found by BankReader reach the caller through
    // the error string alone.
    STUDIO_LOG(LEVEL_ERROR, "Cannot parse \"", path, "\": ", rapidjson::GetParseError_En(document.GetParseError()),
               " (at offset ", document.GetErrorOffset(), ")");
    return false;
}

} // namespace

Result parse_bank(const std::string& text, const std::string& path, const std::string& sampleFolder, BankData& bank,
                  std::string& error) {
    rapidjson::Document document;
    if (!parse(text, path, document)) {
        error = "the bank is not valid JSON";
        return ERR_FILE_BAD;
    }
    BankData read;
    const Result result = BankReader(sampleFolder, read, error).read(document);
    if (result == OK) {
        bank = std::move(read);
    }
    return result;
}

// Anything but a regular file, such as a folder, counts as not found.
Result read_bank(const std::string& path, BankData& bank, std::string& error) {
    std::string text;
    // The error-code form: a name from the audio list may be too long or otherwise unusable as a path.
    std::error_code fsError;
    if (!std::filesystem::is_regular_file(path, fsError) || !read_whole(path, text)) {
        error = "the bank " + path + " could not be read";
        return ERR_FILE_NOTFOUND;
    }
    // Samples live in "Samples" beside the bank's folder ("Assets/Audio/SoundBanks/x.bank" reads
    // "Assets/Audio/Samples/").
    const std::filesystem::path folder = std::filesystem::path(path).parent_path().parent_path() / "Samples";
    // The slash is added because BankReader joins folder and sample name by plain concatenation. A
    // bare "x.bank" has no parent folders and reads from "Samples/".
    return parse_bank(text, path, folder.string() + "/", bank, error);
}

} // namespace Snd

// The Lua binding layer beside the raw C API, in one run: building a state with a full set of bindings
// against a bare state with the same libraries, calling a held Lua function ("Update") against a raw
// lua_pcall, and a bound method call and field read from a script against hand-written C functions.
// Prints the time ratios at the end.
#include "LuaGlue/Glue.h"

#include "RatioReporter.h"

#include <benchmark/benchmark.h>
#include <glm/glm.hpp>

#include <utility>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// The same seven libraries that open_bare_libraries opens. The two lists must change together, or
// the bound and bare states would differ by more than their bindings.
constexpr glue::Lib kBehaviorLibs = glue::Lib::base | glue::Lib::coroutine | glue::Lib::string | glue::Lib::io |
                                    glue::Lib::package | glue::Lib::table | glue::Lib::math;

void open_bare_libraries(lua_State* L) {
    static constexpr luaL_Reg kLibs[] = {{"_G", luaopen_base},          {LUA_COLIBNAME, luaopen_coroutine},
                                         {LUA_STRLIBNAME, luaopen_string}, {LUA_IOLIBNAME, luaopen_io},
                                         {LUA_LOADLIBNAME, luaopen_package}, {LUA_TABLIBNAME, luaopen_table},
                                         {LUA_MATHLIBNAME, luaopen_math}};
    for (const luaL_Reg& lib : kLibs) {
        // The last argument, 1, also stores the module in a global of that name. The call leaves
        // the module on the stack, so the pop after it keeps the stack level from one library to
        // the next.
        luaL_requiref(L, lib.name, lib.func, 1);
        lua_pop(L, 1);
    }
}

// Stand-ins for the engine's classes, shaped like them: a component base, a family of 24 components with a
// dozen members each, a game object with a has/get pair per component name.
struct FakeComponent {
    using glue_unowned = void; // lives longer than any state that sees it
    bool enabled = true;
    bool is_enabled() const { return enabled; }
    void set_enabled(bool on) { enabled = on; }
    // Being virtual makes the type polymorphic, which the dynamic_cast in bind_fake needs in order
    // to compile.
    virtual ~FakeComponent() = default;
};

// Each N is a distinct C++ type, so one definition gives as many separate usertypes as bind_fakes
// is asked for.
template <int N>
struct Fake : FakeComponent {
    glm::vec3 position{0.0f};
    glm::vec4 colour{1.0f};
    float amount = 1.0f;
    int count = 0;
    glm::vec3 get_position() const { return position; }
    void set_position(const glm::vec3& p) { position = p; }
    glm::vec4 get_colour() const { return colour; }
    void set_colour(const glm::vec4& c) { colour = c; }
    float get_amount() const { return amount; }
    void set_amount(float a) { amount = a; }
    int get_count() const { return count; }
    void add(int n) { count += n; }
    void reset() { count = 0; }
    bool is_busy() const { return count > 3; }
};

// Registers Fake<N> under the name "Fake" followed by N, reaching some members both as methods and
// as properties. Its "new" creates nothing: it casts a component pointer down to this type, so a
// Fake<3> handed to the "new" of Fake5 comes back as null.
template <int N>
void bind_fake(glue::State& lua) {
    using T = Fake<N>;
    const std::string name = "Fake" + std::to_string(N);
    lua.new_usertype<T>(name.c_str())
        .template base<FakeComponent>()
        .func("getPos", &T::get_position)
        .func("setPos", &T::set_position)
        .func("getColor", &T::get_colour)
        .func("setColor", &T::set_colour)
        .func("getAmount", &T::get_amount)
        .func("setAmount", &T::set_amount)
        .func("getCount", &T::get_count)
        .func("add", &T::add)
        .func("reset", &T::reset)
        .func("isBusy", &T::is_busy)
        .prop("pos", &T::get_position, &T::set_position)
        .prop("amount", &T::get_amount, &T::set_amount)
        .func("new", [](FakeComponent* c) { return dynamic_cast<T*>(c); });
}

// The fold over the comma operator binds the types one after another in the order of the sequence:
// 0, 1, 2 and so on.
template <int... N>
void bind_fakes(glue::State& lua, std::integer_sequence<int, N...>) {
    (bind_fake<N>(lua), ...);
}

// Binds what vectors of two, three and four components share, then returns the usertype so the
// caller can chain the rest. Multiplication stays with the callers because its right operand
// differs: another vector for the two-component types, a single number for the larger ones that
// have it.
template <class V>
glue::Usertype<V> bind_vector_common(glue::State& lua, const char* name) {
    auto type = lua.new_usertype<V>(name);
    type.field("x", &V::x).field("y", &V::y);
    type.meta(glue::Meta::add, [](const V& a, const V& b) { return a + b; })
        .meta(glue::Meta::sub, [](const V& a, const V& b) { return a - b; });
    return type;
}

void bind_vectors(glue::State& lua) {
    bind_vector_common<glm::vec2>(lua, "vec2")
        .ctors<void(), void(float, float), void(const glm::vec2&), void(const glm::vec3&)>()
        .meta(glue::Meta::mul, [](const glm::vec2& a, const glm::vec2& b) { return a * b; })
        .meta(glue::Meta::div, [](const glm::vec2& a, const glm::vec2& b) { return a / b; });
    bind_vector_common<glm::vec3>(lua, "vec3")
        .ctors<void(), void(float, float, float), void(const glm::vec3&)>()
        .field("z", &glm::vec3::z)
        .meta(glue::Meta::mul, [](const glm::vec3& a, float k) { return a * k; })
        .meta(glue::Meta::div, [](const glm::vec3& a, float k) { return a / k; });
    bind_vector_common<glm::vec4>(lua, "vec4")
        .ctors<void(), void(float, float, float, float), void(const glm::vec4&)>()
        .field("z", &glm::vec4::z)
        .field("w", &glm::vec4::w)
        .meta(glue::Meta::mul, [](const glm::vec4& a, float k) { return a * k; })
        .meta(glue::Meta::div, [](const glm::vec4& a, float k) { return a / k; });
    bind_vector_common<glm::dvec2>(lua, "dvec2")
        .ctors<void(), void(double, double), void(const glm::dvec2&), void(const glm::vec3&)>()
        .meta(glue::Meta::mul, [](const glm::dvec2& a, const glm::dvec2& b) { return a * b; });
    bind_vector_common<glm::dvec3>(lua, "dvec3")
        .ctors<void(), void(double, double, double), void(const glm::dvec3&)>()
        .field("z", &glm::dvec3::z)
        .meta(glue::Meta::mul, [](const glm::dvec3& a, double k) { return a * k; });
    bind_vector_common<glm::dvec4>(lua, "dvec4")
        .ctors<void(), void(double, double, double, double), void(const glm::dvec4&)>()
        .field("z", &glm::dvec4::z)
        .field("w", &glm::dvec4::w);
}

// Bit i of the mask answers "hasComponent" followed by i. With the default mask of 0, every one of
// those calls returns false.
struct FakeObject {
    std::string name = "obj";
    int mask = 0;
    const std::string& get_name() const { return name; }
};

void bind_object(glue::State& lua) {
    auto type = lua.new_usertype<FakeObject>("Object").func("getName", &FakeObject::get_name);
    // Static, so the 21 names are built on the first call only and later states do not pay for
    // them again. The "has" and "get" strings below are still joined for every state.
    static const std::vector<std::string> kNames = [] {
        std::vector<std::string> names;
        for (int i = 0; i < 21; ++i) {
            names.push_back("Component" + std::to_string(i));
        }
        return names;
    }();
    int id = 0;
    for (const std::string& component : kNames) {
        // The lambda copies id, so each pair keeps its own number after the loop moves on and the
        // function returns. The shift binds tighter than the &: with a mask of 32, id 5 gives 32
        // >> 5 = 1 and true, while id 4 gives 2 & 1 = 0 and false.
        type.func(("has" + component).c_str(), [id](const FakeObject& o) { return (o.mask >> id & 1) != 0; });
        type.func(("get" + component).c_str(), [id](const FakeObject& o) { return o.mask + id; });
        ++id;
    }
}

void bind_tables(glue::State& lua) {
    // Static storage lets the lambdas below use it without a capture. It also means that every
    // state shares the one value.
    static float brightness = 1.0f;
    lua.new_table("Engine")
        .func("resetCamera", [] {})
        .func("hideMouse", [] {})
        .func("showMouse", [] {})
        .func("setBrightness", [](float b) { brightness = b; })
        .func("getBrightness", [] { return brightness; })
        .func("setGodrayEnabled", [](bool) {})
        .func("setShaderColor", [](float, float, float) {})
        .func("setBGColor", [](float, float, float) {})
        .func("setMaxFrameRate", [](double) {})
        .func("quit", [] {});
    static const std::vector<glue::Constant> kKeys = [] {
        std::vector<glue::Constant> keys;
        // The constants point into these strings, so the strings must live as long as kKeys, which
        // is static too.
        static std::vector<std::string> names;
        for (char c = 'A'; c <= 'Z'; ++c) {
            names.emplace_back(1, c);
        }
        for (char c = '0'; c <= '9'; ++c) {
            names.emplace_back(1, c);
        }
        // The pointers are taken only once names is complete. Growing the vector moves its
        // strings, and a short string keeps its characters inside itself, so a pointer taken
        // earlier could dangle. Each value is the character's own code: "A" gives 65 and "0" gives
        // 48.
        for (const std::string& name : names) {
            keys.push_back({name.c_str(), name[0]});
        }
        return keys;
    }();
    lua.set_constants("Key", kKeys);
    static constexpr glue::Constant kModes[] = {{"FORCE", 0}, {"IMPULSE", 1}, {"ACCELERATION", 2}, {"VELOCITY_CHANGE", 3}};
    lua.set_constants("ForceMode", kModes);
    lua.set_function("print", [](std::string_view) {});
    lua.set_function("print_warn", [](std::string_view) {});
    lua.set_function("print_err", [](std::string_view) {});
}

// Component is registered before the fakes, which name it as their base.
void bind_everything(glue::State& lua) {
    bind_vectors(lua);
    lua.new_usertype<FakeComponent>("Component").prop("enabled", &FakeComponent::is_enabled,
                                                      &FakeComponent::set_enabled);
    bind_fakes(lua, std::make_integer_sequence<int, 24>{});
    bind_object(lua);
    bind_tables(lua);
}

void BM_BareState(benchmark::State& state) {
    for (auto _ : state) {
        lua_State* L = luaL_newstate();
        open_bare_libraries(L);
        lua_close(L);
    }
}
BENCHMARK(BM_BareState);

// The state is built and destroyed inside the timed loop, as BM_BareState opens and closes its
// own, so both times include the teardown.
void BM_BoundState(benchmark::State& state) {
    for (auto _ : state) {
        glue::State lua(kBehaviorLibs);
        bind_everything(lua);
    }
}
BENCHMARK(BM_BoundState);

// `count` behaviours, each a table with an Update function, as scripts define them.
const char* kBehaviours = "behaviours = {}\n"
                          "for i = 1, ... do\n"
                          "  local b = {t = 0}\n"
                          "  function b.Update(dt) b.t = b.t + dt end\n"
                          "  behaviours[i] = b\n"
                          "end";

// The count reaches the script as its "...", the upper bound of its loop. The call is unprotected
// and returns nothing, so the stack ends where it began.
void make_behaviours(lua_State* L, int count) {
    luaL_loadstring(L, kBehaviours);
    lua_pushinteger(L, count);
    lua_call(L, 1, 0);
}

void BM_RawUpdate(benchmark::State& state) {
    lua_State* L = luaL_newstate();
    open_bare_libraries(L);
    const int count = static_cast<int>(state.range(0));
    make_behaviours(L, count);
    std::vector<int> refs;
    lua_getglobal(L, "behaviours");
    for (int i = 1; i <= count; ++i) {
        // Lua arrays start at 1, hence the loop bounds. The table and then its function are
        // pushed; luaL_ref pops the function and the pop below drops the table, leaving
        // "behaviours" on top for the next round.
        lua_rawgeti(L, -1, i);
        lua_getfield(L, -1, "Update");
        refs.push_back(luaL_ref(L, LUA_REGISTRYINDEX));
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
    for (auto _ : state) {
        for (int ref : refs) {
            // The function comes straight from the registry, so no global or field lookup is
            // timed. A successful call leaves nothing behind, while a failed one leaves its error
            // message, which must be popped or the stack would grow with every failure.
            lua_rawgeti(L, LUA_REGISTRYINDEX, ref);
            lua_pushnumber(L, 1.0 / 60.0);
            if (lua_pcall(L, 1, 0, 0) != LUA_OK) {
                lua_pop(L, 1);
            }
        }
    }
    state.SetItemsProcessed(state.iterations() * count);
    lua_close(L);
}
BENCHMARK(BM_RawUpdate)->Arg(1000);

// Only the libraries and the script are loaded, without bind_everything, so the state's contents
// match BM_RawUpdate and the difference lies in the call path. The functions are fetched before
// the timed loop. They are declared after the state and so are released before it.
void BM_BoundUpdate(benchmark::State& state) {
    glue::State lua(kBehaviorLibs);
    const int count = static_cast<int>(state.range(0));
    make_behaviours(lua.raw(), count);
    std::vector<glue::Function> updates;
    const glue::Table behaviours = lua.get("behaviours").to<glue::Table>().value();
    for (int i = 1; i <= count; ++i) {
        updates.push_back(behaviours.get(i).to<glue::Table>()->get("Update").to<glue::Function>().value());
    }
    for (auto _ : state) {
        for (const glue::Function& update : updates) {
            benchmark::DoNotOptimize(update.call(1.0 / 60.0).ok());
        }
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_BoundUpdate)->Arg(1000);

// Script loops over a bound object: a method call and a field read, 1000 each per iteration.
const char* kMethodLoop = "local o = ...; local n = 0; for i = 1, 1000 do n = n + o:getCount() end; return n";
// Looping inside Lua spreads the cost of entering the chunk over 1000 accesses. The returned sum,
// 1000 times a count of 3, lets print_ratios check that the reads took place.
const char* kFieldLoop = "local o = ...; local n = 0; for i = 1, 1000 do n = n + o.count end; return n";

struct RawCounter {
    int count = 3;
};

// The userdata holds a pointer to the counter, not the counter itself, hence the double
// dereference. An argument of another type raises a Lua error in luaL_checkudata.
int raw_get_count(lua_State* L) {
    auto* counter = *static_cast<RawCounter**>(luaL_checkudata(L, 1, "RawCounter"));
    lua_pushinteger(L, counter->count);
    return 1;
}

// Answers "count" from the C++ field and looks any other key up in the methods table held as its
// first upvalue. A script's o:getCount() therefore passes through here on each turn of the loop
// before raw_get_count runs.
int raw_index(lua_State* L) {
    auto* counter = *static_cast<RawCounter**>(luaL_checkudata(L, 1, "RawCounter"));
    if (std::string_view(luaL_checkstring(L, 2)) == "count") {
        lua_pushinteger(L, counter->count);
        return 1;
    }
    lua_getfield(L, lua_upvalueindex(1), lua_tostring(L, 2));
    return 1;
}

void run_raw_loop(benchmark::State& state, const char* loop) {
    lua_State* L = luaL_newstate();
    open_bare_libraries(L);
    RawCounter counter;
    luaL_newmetatable(L, "RawCounter");
    lua_newtable(L);
    lua_pushcfunction(L, raw_get_count);
    lua_setfield(L, -2, "getCount");
    // The closure takes the methods table off the stack as its upvalue, which leaves the metatable
    // just below it for the "__index" assignment. The metatable can then be popped, since
    // luaL_newmetatable keeps it in the registry.
    lua_pushcclosure(L, raw_index, 1);
    lua_setfield(L, -2, "__index");
    lua_pop(L, 1);
    luaL_loadstring(L, loop);
    const int chunk = luaL_ref(L, LUA_REGISTRYINDEX);
    lua_Integer sum = 0;
    for (auto _ : state) {
        lua_rawgeti(L, LUA_REGISTRYINDEX, chunk);
        *static_cast<RawCounter**>(lua_newuserdata(L, sizeof(RawCounter*))) = &counter;
        luaL_setmetatable(L, "RawCounter");
        lua_pcall(L, 1, 1, 0);
        // One value is on the stack whether the call succeeded or not. An error message normally
        // converts to 0, so a failed run reports a sum other than 3000.
        sum = lua_tointeger(L, -1);
        lua_pop(L, 1);
    }
    state.counters["sum"] = static_cast<double>(sum);
    lua_close(L);
}

struct BoundCounter {
    using glue_unowned = void; // lives longer than any state that sees it
    int count = 3;
    int get_count() const { return count; }
};

void run_bound_loop(benchmark::State& state, const char* loop) {
    glue::State lua(kBehaviorLibs);
    lua.new_usertype<BoundCounter>("BoundCounter")
        .func("getCount", &BoundCounter::get_count)
        .field("count", &BoundCounter::count);
    BoundCounter counter;
    // The loop text reads its object from "...", so it is wrapped in a vararg function and kept in
    // a global from which the handle is fetched.
    lua.run(std::string("chunk = function(...) ") + loop + " end");
    const glue::Function chunk = lua.get("chunk").to<glue::Function>().value();
    for (auto _ : state) {
        benchmark::DoNotOptimize(chunk.call(&counter).ok());
    }
    glue::Value sum;
    // The timed calls check only success, so one more call after the loop fetches the sum. A
    // result that is not a number is reported as -1, which cannot pass for 3000.
    chunk.call_and_get(sum, &counter);
    state.counters["sum"] = sum.to<double>().value_or(-1.0);
}

void BM_RawMethodCall(benchmark::State& state) { run_raw_loop(state, kMethodLoop); }
void BM_BoundMethodCall(benchmark::State& state) { run_bound_loop(state, kMethodLoop); }
void BM_RawFieldRead(benchmark::State& state) { run_raw_loop(state, kFieldLoop); }
void BM_BoundFieldRead(benchmark::State& state) { run_bound_loop(state, kFieldLoop); }
BENCHMARK(BM_RawMethodCall);
BENCHMARK(BM_BoundMethodCall);
BENCHMARK(BM_RawFieldRead);
BENCHMARK(BM_BoundFieldRead);


// The ratios of the medians (run with --benchmark_repetitions=N on a busy machine), binding / raw C API.
void print_ratios(const RatioReporter& r) {
    // Google Benchmark appends the argument to a benchmark's name, so the update pair must carry
    // "/1000", matching the Arg(1000) of both registrations.
    const std::pair<const char*, const char*> pairs[] = {
        {"BM_BoundState", "BM_BareState"},
        {"BM_BoundUpdate/1000", "BM_RawUpdate/1000"},
        {"BM_BoundMethodCall", "BM_RawMethodCall"},
        {"BM_BoundFieldRead", "BM_RawFieldRead"},
    };
    std::printf("\nRatios of the medians (binding / raw C API):\n");
    for (const auto& [bound, raw] : pairs) {
        // A pair whose ratio is not above zero prints no line.
        if (const double ratio = r.ratio(bound, raw); ratio > 0.0) {
            std::printf("  %-22s %.2fx\n", bound, ratio);
        }
    }
    // Both loops must have read the same 1000 fields.
    const double sum = r.counter("BM_BoundFieldRead", "sum");
    // 1000 reads of a count of 3 make 3000, a whole number that a double holds exactly, so
    // comparing with == is sound. If either sum differs, the goal is given 0.0 in place of a ratio
    // and its label says so.
    const bool same = sum == 3000.0 && sum == r.counter("BM_RawFieldRead", "sum");
    print_goal(std::string("field read from a script, binding against the raw C API") + (same ? "" : " (sums differ)"),
               same ? r.ratio("BM_BoundFieldRead", "BM_RawFieldRead") : 0.0, 1.3);
}

} // namespace

int main(int argc, char** argv) { return run_with_ratios(argc, argv, print_ratios); }

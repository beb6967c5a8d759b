// Usertype: names of the meta functions a usertype can define.
#include "LuaGlue/Usertype.h"

namespace glue::detail {

const char* meta_name(Meta meta) {
    static constexpr const char* kNames[] = {"__add", "__sub",    "__mul", "__div", "__mod",
                                             "__pow", "__unm",    "__idiv", "__concat", "__len",
                                             "__eq",  "__lt",     "__le",  "__call", "__tostring"};
    return kNames[static_cast<int>(meta)];
}

} // namespace glue::detail

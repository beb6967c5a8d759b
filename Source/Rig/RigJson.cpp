/*
 * Turns the JSON text of a skeleton export into an spSkeletonData. The text is parsed into a
 * rapidjson document, and a Reader then walks it section by section, resolving names to bones,
 * slots, events and atlas regions as it goes. Small helpers fetch typed members, and most
 * malformed input is thrown as a Fault. The public read function catches it, drops the half-built
 * data and leaves the message in the spSkeletonJson. Lengths and positions are multiplied by the
 * json's scale while reading, and the finished attachments point into the atlas, so the atlas has
 * to outlive the data.
 */
#include "Rig/RigJson.h"

#include "Rig/RigAnimation.h"
#include "Rig/RigLog.h"

#include <rapidjson/document.h>
#include <rapidjson/encodedstream.h>
#include <rapidjson/error/en.h>
#include <rapidjson/memorystream.h>

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <functional>
#include <set>
#include <stdexcept>

namespace Rig {
namespace {

using Value = rapidjson::Value;

// Reading stops at the first fault; the message becomes the reader's error.
struct Fault : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A JSON number as a float; false when it is none or lies beyond the float range.
bool to_float(const Value& value, float& out) {
    // Written as a negated "<=" so that a NaN would be refused too. The test has to come before
    // the cast, because converting a double outside the float range is undefined.
    if (!value.IsNumber() || !(std::fabs(value.GetDouble()) <= FLT_MAX)) {
        return false;
    }
    out = static_cast<float>(value.GetDouble());
    return true;
}

// The whole export, parsed without recursion (a byte-order mark skipped); false, with one ERROR naming the
// path, when it is no JSON, and `document` left null.
bool parse(const std::string& text, const std::string& path, rapidjson::Document& document) {
    // The stream reads straight from `text` without copying it, while the document makes its own
    // copies of the strings it parses.
    rapidjson::MemoryStream memory(text.data(), text.size());
    rapidjson::EncodedInputStream<rapidjson::UTF8<>, rapidjson::MemoryStream> stream(memory);
    // The iterative parser keeps its state on the heap, so deeply nested input cannot exhaust the
    // call stack.
    document.ParseStream<rapidjson::kParseIterativeFlag>(stream);
    if (!document.HasParseError()) {
        return true;
    }
    RIG_LOG(LEVEL_ERROR, "Cannot parse \"", path, "\": ", rapidjson::GetParseError_En(document.GetParseError()),
            " (at offset ", document.GetErrorOffset(), ")");
    document.SetNull();
    return false;
}

// An absent key gives the fallback, but a key that is present with any other type, null included,
// is a Fault. `object` must already be known to be a JSON object, since FindMember requires one.
float number(const Value& object, const char* key, float fallback) {
    const auto member = object.FindMember(key);
    if (member == object.MemberEnd()) {
        return fallback;
    }
    float value = 0.0f;
    if (!to_float(member->value, value)) {
        throw Fault(std::string("\"") + key + "\" is not a number");
    }
    return value;
}

// A number as an int, held inside the int range.
int integer(const Value& object, const char* key, int fallback) {
    // The fraction is cut toward zero: 2.9 gives 2 and -2.9 gives -2. The bound is 1e9 because it
    // is exact as a float, whereas INT_MAX would round up to 2147483648 and overflow the cast.
    return static_cast<int>(std::clamp(number(object, key, static_cast<float>(fallback)), -1e9f, 1e9f));
}

// Unlike number(), this treats a JSON null as absent, so a key such as "name": null reads as the
// fallback. The length is passed along, so a string with an embedded zero character is kept whole.
std::string string(const Value& object, const char* key, const std::string& fallback) {
    const auto member = object.FindMember(key);
    if (member == object.MemberEnd() || member->value.IsNull()) {
        return fallback;
    }
    if (!member->value.IsString()) {
        throw Fault(std::string("\"") + key + "\" is not a string");
    }
    return std::string(member->value.GetString(), member->value.GetStringLength());
}

// The pointer leads into the document and is good only while that lives. A member that holds JSON
// null is still found, so it is the caller's type check that refuses it.
const Value* find(const Value& object, const char* key) {
    const auto member = object.FindMember(key);
    return member == object.MemberEnd() ? nullptr : &member->value;
}

// Hands back the same reference it was given, so the check can sit inside a loop header or an
// argument. It has to run before GetObject or FindMember, which require an object. `what` becomes
// the start of the error message.
const Value& need_object(const Value& value, const std::string& what) {
    if (!value.IsObject()) {
        throw Fault(what + " is not an object");
    }
    return value;
}

// The counterpart of need_object for lists, needed ahead of GetArray for the same reason.
const Value& need_array(const Value& value, const std::string& what) {
    if (!value.IsArray()) {
        throw Fault(what + " is not an array");
    }
    return value;
}

// Digits come in pairs as red, green, blue, alpha: "ff8000ff" gives 1, 128/255 (about 0.502), 0
// and 1. The digits are checked up front because std::stoi would otherwise accept signs, leading
// spaces or a half-valid pair.
spColor color(const std::string& hex) {
    if (hex.size() != 8 || hex.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) {
        throw Fault("the colour \"" + hex + "\" is not eight hexadecimal digits");
    }
    const auto channel = [&hex](int i) { return std::stoi(hex.substr(2 * i, 2), nullptr, 16) / 255.0f; };
    return {channel(0), channel(1), channel(2), channel(3)};
}

// A missing key and an empty array both give an empty vector, so callers that need entries must
// check the size themselves. A single entry that is not a number fails the whole list.
std::vector<float> floats(const Value& object, const char* key) {
    std::vector<float> out;
    const Value* array = find(object, key);
    if (!array) {
        return out;
    }
    for (const Value& entry : need_array(*array, std::string("\"") + key + "\"").GetArray()) {
        float value = 0.0f;
        if (!to_float(entry, value)) {
            throw Fault(std::string("\"") + key + "\" holds something other than numbers");
        }
        out.push_back(value);
    }
    return out;
}

// Reads how a key leads to the next one. No "curve" means linear, the string "stepped" means held,
// and a number is the first of four control values, the rest being "c2", "c3" and "c4". For
// example, "curve": 0.25 with "c3": 0.75 gives the control points (0.25, 0) and (0.75, 1). Any
// other string is a Fault, "linear" included.
spCurve curve(const Value& key) {
    spCurve curve;
    const Value* value = find(key, "curve");
    if (!value) {
        return curve;
    }
    if (value->IsString() && std::string(value->GetString()) == "stepped") {
        curve.kind = spCurve::STEPPED;
        return curve;
    }
    if (!value->IsNumber()) {
        throw Fault("a curve is neither \"stepped\" nor a number");
    }
    curve.kind = spCurve::BEZIER;
    // Both x values are held in 0..1 so that time never runs backwards along the curve and each
    // fraction of time has a single eased value. The y values stay unclamped, which lets a curve
    // overshoot its keys.
    curve.cx1 = std::clamp(static_cast<float>(value->GetDouble()), 0.0f, 1.0f);
    curve.cy1 = number(key, "c2", 0.0f);
    curve.cx2 = std::clamp(number(key, "c3", 1.0f), 0.0f, 1.0f);
    curve.cy2 = number(key, "c4", 1.0f);
    return curve;
}

// Holds what one reading pass shares: the atlas for region lookups, the scale for lengths, and
// whether the warning about unplayed timelines has been given. Create a new one for each export,
// as the warning flag is not reset.
class Reader {
public:
    Reader(const spAtlas* atlas, float scale) : m_atlas(atlas), m_scale(scale) {}

    // Fills `data` in place, so after a Fault it is only partly built and must be thrown away. The
    // "skeleton" block is optional, and its bounds are stored in the export's own units, without
    // the scale.
    void read(const Value& root, spSkeletonData& data) {
        need_object(root, "the export");
        if (const Value* skeleton = find(root, "skeleton")) {
            need_object(*skeleton, "\"skeleton\"");
            data.hash = string(*skeleton, "hash", "");
            data.version = string(*skeleton, "spine", "");
            data.x = number(*skeleton, "x", 0.0f);
            data.y = number(*skeleton, "y", 0.0f);
            data.width = number(*skeleton, "width", 0.0f);
            data.height = number(*skeleton, "height", 0.0f);
        }
        // The order matters, since each step looks up names stored by earlier ones: slots need
        // bones, skins need slots and the bone count for weighted meshes, and animations need
        // bones, slots and events.
        _bones(root, data);
        _slots(root, data);
        _skins(root, data);
        _events(root, data);
        _animations(root, data);
    }

private:
    // Bones are appended in export order, and a bone's index is its position in the list. Other
    // parts of the data refer to bones by that index, so the list must not be reordered
    // afterwards.
    void _bones(const Value& root, spSkeletonData& data) {
        const Value* bones = find(root, "bones");
        if (!bones) {
            return;
        }
        bool warned = false;
        for (const Value& entry : need_array(*bones, "\"bones\"").GetArray()) {
            need_object(entry, "a bone");
            auto bone = std::make_unique<spBoneData>();
            bone->index = static_cast<int>(data.bones.size());
            bone->name = string(entry, "name", "");
            // Runs before the bone is appended, so it compares against the earlier ones only.
            // Unique, non-empty names are what later lookups by name rely on.
            if (bone->name.empty() || spSkeletonData_findBone(&data, bone->name)) {
                throw Fault("a bone has no name or a taken one");
            }
            const std::string parent = string(entry, "parent", "");
            // The lookup sees just the bones read so far, which enforces that a parent comes
            // earlier in the list; a bone naming itself or a later bone fails here. An empty
            // parent makes a root, and nothing limits the number of roots.
            if (!parent.empty() && !(bone->parent = spSkeletonData_findBone(&data, parent))) {
                throw Fault("the parent bone \"" + parent + "\" is missing");
            }
            // Only length and position are distances and take the scale; rotation, scale and shear
            // are independent of units.
            bone->length = number(entry, "length", 0.0f) * m_scale;
            bone->x = number(entry, "x", 0.0f) * m_scale;
            bone->y = number(entry, "y", 0.0f) * m_scale;
            bone->rotation = number(entry, "rotation", 0.0f);
            bone->scaleX = number(entry, "scaleX", 1.0f);
            bone->scaleY = number(entry, "scaleY", 1.0f);
            bone->shearX = number(entry, "shearX", 0.0f);
            bone->shearY = number(entry, "shearY", 0.0f);
            const std::string mode = string(entry, "transform", "normal");
            // The mode is read just for this warning, given for the first such bone; transformMode
            // keeps its default of normal.
            if (mode != "normal" && !warned) {
                RIG_LOG(LEVEL_WARNING, "Bone \"", bone->name, "\" inherits its transform as \"", mode,
                        "\": treated as \"normal\"");
                warned = true;
            }
            data.bones.push_back(std::move(bone));
        }
    }

    // Slots are stored in export order, which is the setup draw order that _order works from. The
    // index is again the position in the list.
    void _slots(const Value& root, spSkeletonData& data) {
        const Value* slots = find(root, "slots");
        if (!slots) {
            return;
        }
        for (const Value& entry : need_array(*slots, "\"slots\"").GetArray()) {
            need_object(entry, "a slot");
            auto slot = std::make_unique<spSlotData>();
            slot->index = static_cast<int>(data.slots.size());
            slot->name = string(entry, "name", "");
            if (slot->name.empty() || spSkeletonData_findSlot(&data, slot->name)) {
                throw Fault("a slot has no name or a taken one");
            }
            const std::string bone = string(entry, "bone", "");
            // A slot without a "bone" key also ends here: it looks up the empty name, which no
            // bone can have because _bones refuses it.
            if (!(slot->boneData = spSkeletonData_findBone(&data, bone))) {
                throw Fault("the bone \"" + bone + "\" of slot \"" + slot->name + "\" is missing");
            }
            slot->color = color(string(entry, "color", "ffffffff"));
            slot->attachmentName = string(entry, "attachment", "");
            data.slots.push_back(std::move(slot));
        }
    }

    // Only the default skin is read; 3.8 lists skins in an array, older exports in an object by name.
    void _skins(const Value& root, spSkeletonData& data) {
        const Value* skins = find(root, "skins");
        if (!skins) {
            return;
        }
        const Value* attachments = nullptr;
        // In the array form the search does not stop at a match, so of several skins named
        // "default" the last one counts, even if it has no "attachments".
        if (skins->IsArray()) {
            for (const Value& skin : skins->GetArray()) {
                if (need_object(skin, "a skin").HasMember("name") && string(skin, "name", "") == "default") {
                    attachments = find(skin, "attachments");
                }
            }
        } else {
            attachments = find(need_object(*skins, "\"skins\""), "default");
        }
        // Without a default skin the read still succeeds: data.skins stays empty and
        // data.defaultSkin stays null, so users of the data must allow for that.
        if (!attachments) {
            return;
        }
        auto skin = std::make_unique<spSkin>();
        skin->name = "default";
        // Two levels of names lead to an attachment: the slot's name, then the attachment's name
        // within that slot. A slot name unknown to the skeleton is a Fault.
        for (const auto& slotEntry : need_object(*attachments, "the default skin").GetObject()) {
            const std::string slotName(slotEntry.name.GetString(), slotEntry.name.GetStringLength());
            const spSlotData* slot = spSkeletonData_findSlot(&data, slotName);
            if (!slot) {
                throw Fault("the skin's slot \"" + slotName + "\" is missing");
            }
            for (const auto& entry : need_object(slotEntry.value, "a skin slot").GetObject()) {
                const std::string name(entry.name.GetString(), entry.name.GetStringLength());
                // The key pairs slot index and name, so different slots may use the same
                // attachment name. A name repeated within one slot keeps the later entry.
                skin->attachments[{slot->index, name}] = _attachment(need_object(entry.value, "an attachment"),
                                                                     name, data);
            }
        }
        // The raw pointer is taken before the move. Moving the unique_ptr hands over ownership
        // without moving the skin itself, so the pointer stays valid.
        data.defaultSkin = skin.get();
        data.skins.push_back(std::move(skin));
    }

    // Picks the reader by type, where a missing "type" means a region. The result is owned by the
    // caller, which stores it in the skin.
    std::unique_ptr<spAttachment> _attachment(const Value& entry, const std::string& name, const spSkeletonData& data) {
        const std::string type = string(entry, "type", "region");
        if (type == "region") {
            return _region(entry, name);
        }
        if (type == "mesh") {
            return _mesh(entry, name, data);
        }
        // These kinds are recognised but their geometry is not read. The object made for them is a
        // plain spVertexAttachment with a name, a type and empty lists, so even one marked as a
        // linked mesh must not be cast to spMeshAttachment.
        static const std::map<std::string, spAttachmentType> others = {
            {"boundingbox", SP_ATTACHMENT_BOUNDING_BOX}, {"linkedmesh", SP_ATTACHMENT_LINKED_MESH},
            {"path", SP_ATTACHMENT_PATH},                {"point", SP_ATTACHMENT_POINT},
            {"clipping", SP_ATTACHMENT_CLIPPING}};
        const auto other = others.find(type);
        if (other == others.end()) {
            throw Fault("the attachment type \"" + type + "\" is unknown");
        }
        auto attachment = std::make_unique<spVertexAttachment>();
        attachment->name = name;
        attachment->type = other->second;
        return attachment;
    }

    // A region missing from the atlas fails the entire read, which lets the placing functions use
    // rendererObject without a null check. The region still belongs to the atlas.
    const spAtlasRegion* _region_of(const std::string& path) const {
        const spAtlasRegion* region = spAtlas_findRegion(m_atlas, path);
        if (!region) {
            throw Fault("the atlas has no region \"" + path + "\"");
        }
        return region;
    }

    // The type is left at its default, which is already the region kind. "path" names the atlas
    // region and falls back to the attachment's own name.
    std::unique_ptr<spAttachment> _region(const Value& entry, const std::string& name) {
        auto region = std::make_unique<spRegionAttachment>();
        region->name = name;
        region->path = string(entry, "path", name);
        region->x = number(entry, "x", 0.0f) * m_scale;
        region->y = number(entry, "y", 0.0f) * m_scale;
        region->scaleX = number(entry, "scaleX", 1.0f);
        region->scaleY = number(entry, "scaleY", 1.0f);
        region->rotation = number(entry, "rotation", 0.0f);
        region->width = number(entry, "width", 32.0f) * m_scale;
        region->height = number(entry, "height", 32.0f) * m_scale;
        region->color = color(string(entry, "color", "ffffffff"));
        region->rendererObject = _region_of(region->path);
        // Must come last, as it works from the scaled size, the position, the rotation and the
        // region set above.
        _place_region(*region);
        return region;
    }

    // Corners in bone space (bottom-left, top-left, top-right, bottom-right) and their page coordinates.
    static void _place_region(spRegionAttachment& attachment) {
        const spAtlasRegion& region = *attachment.rendererObject;
        // An original size of zero is replaced by 1 to avoid dividing by zero below.
        const float originalWidth = region.originalWidth > 0 ? static_cast<float>(region.originalWidth) : 1.0f;
        const float originalHeight = region.originalHeight > 0 ? static_cast<float>(region.originalHeight) : 1.0f;
        // Units per original pixel. With an attachment 100 wide, scaleX 1, an original width of
        // 50, offsetX 5 and a region width of 40, this is 2; then left is -50 + 5 * 2 = -40 and
        // right is -40 + 40 * 2 = 40. The stripped border thus stays empty and the picture keeps
        // its place within the original frame.
        const float regionScaleX = attachment.width / originalWidth * attachment.scaleX;
        const float regionScaleY = attachment.height / originalHeight * attachment.scaleY;
        const float left = -attachment.width / 2 * attachment.scaleX + region.offsetX * regionScaleX;
        const float bottom = -attachment.height / 2 * attachment.scaleY + region.offsetY * regionScaleY;
        const float right = left + region.width * regionScaleX;
        const float top = bottom + region.height * regionScaleY;
        const float radians = attachment.rotation * 3.14159265358979f / 180.0f;
        const float cosine = std::cos(radians);
        const float sine = std::sin(radians);
        const float corners[8] = {left, bottom, left, top, right, top, right, bottom};
        // Each corner is turned about the attachment's centre first and moved by its position
        // afterwards; swapping the two would swing the attachment around the bone. At 90 degrees
        // the corner (10, 0) turns to (0, 10) before x and y are added.
        for (int i = 0; i < 4; ++i) {
            const float x = corners[2 * i];
            const float y = corners[2 * i + 1];
            attachment.offset[2 * i] = x * cosine - y * sine + attachment.x;
            attachment.offset[2 * i + 1] = x * sine + y * cosine + attachment.y;
        }
        // A region packed turned clockwise has its picture's top-left corner at the packed top-right one.
        const float unrotated[8] = {region.u, region.v2, region.u, region.v, region.u2, region.v, region.u2, region.v2};
        // The other corners follow round: the picture's bottom-left lies at the packed top-left,
        // its top-right at the packed bottom-right and its bottom-right at the packed bottom-left.
        // _place_mesh_uvs has to use the same turn.
        const float rotated[8] = {region.u, region.v, region.u2, region.v, region.u2, region.v2, region.u, region.v2};
        std::copy(region.rotate ? rotated : unrotated, (region.rotate ? rotated : unrotated) + 8, attachment.uvs);
    }

    // Builds a drawable mesh in dependent steps: the texture coordinates fix the vertex count,
    // which the triangles and vertices are then checked against, and the atlas region must be
    // known before the page coordinates can be placed.
    std::unique_ptr<spAttachment> _mesh(const Value& entry, const std::string& name, const spSkeletonData& data) {
        auto mesh = std::make_unique<spMeshAttachment>();
        mesh->type = SP_ATTACHMENT_MESH;
        mesh->name = name;
        mesh->path = string(entry, "path", name);
        mesh->color = color(string(entry, "color", "ffffffff"));
        mesh->width = number(entry, "width", 32.0f) * m_scale;
        mesh->height = number(entry, "height", 32.0f) * m_scale;
        // Stored as a count of floats, two per hull vertex, so a hull of 4 becomes 8.
        mesh->hullLength = std::clamp(integer(entry, "hull", 0), 0, 65535) * 2;
        mesh->regionUVs = floats(entry, "uvs");
        // One pair of coordinates per vertex makes this list the measure of the vertex count. The
        // cap of 65535 keeps each index, at most 65534, inside an unsigned short.
        const size_t vertexCount = mesh->regionUVs.size() / 2;
        if (vertexCount == 0 || mesh->regionUVs.size() % 2 != 0 || vertexCount > 65535) {
            throw Fault("the mesh \"" + name + "\" has no whole list of texture coordinates");
        }
        for (float index : floats(entry, "triangles")) {
            // Refuses negative, too large and fractional indices before the cast, so the triangles
            // can be used to index the vertices without another check.
            if (index < 0 || index >= vertexCount || index != std::floor(index)) {
                throw Fault("the mesh \"" + name + "\" names a vertex it does not have");
            }
            mesh->triangles.push_back(static_cast<unsigned short>(index));
        }
        if (mesh->triangles.size() % 3 != 0) {
            throw Fault("the mesh \"" + name + "\" has a triangle list that is not whole");
        }
        _mesh_vertices(floats(entry, "vertices"), vertexCount, data, *mesh);
        mesh->worldVerticesLength = static_cast<int>(vertexCount * 2);
        mesh->rendererObject = _region_of(mesh->path);
        _place_mesh_uvs(*mesh);
        return mesh;
    }

    // Accepts the plain and the weighted layout and fills `vertices` and, for the weighted one,
    // `bones`. `bones` left empty is the sign of a plain mesh.
    void _mesh_vertices(const std::vector<float>& values, size_t vertexCount, const spSkeletonData& data,
                        spMeshAttachment& mesh) const {
        // The length alone tells the layouts apart. A weighted vertex takes at least five values,
        // a count and one group of four, so a weighted list can never be as short as two values
        // per vertex.
        if (values.size() == vertexCount * 2) {
            for (float value : values) {
                mesh.vertices.push_back(value * m_scale);
            }
            return;
        }
        // Weighted: per vertex a bone count, then per bone its index, x, y and weight.
        size_t i = 0;
        // For example, the values 2, 0, 10, 0, 0.5, 1, -10, 0, 0.5 describe one vertex on bones 0
        // and 1. At scale 1 they add 2, 0, 1 to `bones` and 10, 0, 0.5, -10, 0, 0.5 to `vertices`.
        for (size_t v = 0; v < vertexCount; ++v) {
            if (i >= values.size()) {
                throw Fault("the weighted vertices of \"" + mesh.name + "\" end early");
            }
            const float count = values[i++];
            // The range tests come first and stop the evaluation, so the count is known to be
            // small and positive by the time it is cast and multiplied. The last test ensures that
            // all groups of this vertex lie inside the list.
            if (count < 1 || count > data.bones.size() || count != std::floor(count) ||
                i + 4 * static_cast<size_t>(count) > values.size()) {
                throw Fault("a weighted vertex of \"" + mesh.name + "\" is malformed");
            }
            mesh.bones.push_back(static_cast<int>(count));
            for (int b = 0; b < static_cast<int>(count); ++b, i += 4) {
                const float bone = values[i];
                if (bone < 0 || bone >= data.bones.size() || bone != std::floor(bone)) {
                    throw Fault("a weighted vertex of \"" + mesh.name + "\" names a bone that is missing");
                }
                mesh.bones.push_back(static_cast<int>(bone));
                mesh.vertices.push_back(values[i + 1] * m_scale);
                mesh.vertices.push_back(values[i + 2] * m_scale);
                // The weight is a share, not a distance, so it is not scaled. It is stored as
                // given, without checking that a vertex's weights add up to 1.
                mesh.vertices.push_back(values[i + 3]);
            }
        }
        if (i != values.size()) {
            throw Fault("the weighted vertices of \"" + mesh.name + "\" run on past the last one");
        }
    }

    // Maps coordinates over the region (0..1) to the atlas page. On a rotated region the picture's
    // u runs down the page and its v runs from right to left. With a region from (0.5, 0) to
    // (0.75, 0.5), the point (0.25, 0.5) becomes (0.5625, 0.25) unrotated and (0.625, 0.125)
    // rotated.
    static void _place_mesh_uvs(spMeshAttachment& mesh) {
        const spAtlasRegion& region = *mesh.rendererObject;
        const float width = region.u2 - region.u;
        const float height = region.v2 - region.v;
        mesh.uvs.resize(mesh.regionUVs.size());
        for (size_t i = 0; i < mesh.regionUVs.size(); i += 2) {
            const float u = mesh.regionUVs[i];
            const float v = mesh.regionUVs[i + 1];
            mesh.uvs[i] = region.rotate ? region.u + (1.0f - v) * width : region.u + u * width;
            mesh.uvs[i + 1] = region.rotate ? region.v + u * height : region.v + v * height;
        }
    }

    // The values stored here are defaults: an event key in an animation that leaves one out takes
    // it from its definition, in _event_timeline.
    void _events(const Value& root, spSkeletonData& data) {
        const Value* events = find(root, "events");
        if (!events) {
            return;
        }
        for (const auto& entry : need_object(*events, "\"events\"").GetObject()) {
            auto event = std::make_unique<spEventData>();
            event->name.assign(entry.name.GetString(), entry.name.GetStringLength());
            const Value& value = need_object(entry.value, "an event");
            event->intValue = integer(value, "int", 0);
            event->floatValue = number(value, "float", 0.0f);
            event->stringValue = string(value, "string", "");
            data.events.push_back(std::move(event));
        }
    }

    void _animations(const Value& root, spSkeletonData& data) {
        const Value* animations = find(root, "animations");
        if (!animations) {
            return;
        }
        for (const auto& entry : need_object(*animations, "\"animations\"").GetObject()) {
            auto animation = std::make_unique<spAnimation>();
            animation->name.assign(entry.name.GetString(), entry.name.GetStringLength());
            _animation(need_object(entry.value, "an animation"), data, *animation);
            // The animation lasts as long as its longest timeline. One without timelines keeps a
            // duration of 0.
            for (const std::unique_ptr<spTimeline>& timeline : animation->timelines) {
                animation->duration = std::max(animation->duration, timeline->duration());
            }
            data.animations.push_back(std::move(animation));
        }
    }

    // Sends each group to its reader, with both spellings of the draw order accepted. An unknown
    // group is skipped with a warning and does not fail the read, whereas an unknown bone, slot or
    // event name does.
    void _animation(const Value& value, const spSkeletonData& data, spAnimation& animation) {
        for (const auto& member : value.GetObject()) {
            const std::string kind(member.name.GetString(), member.name.GetStringLength());
            if (kind == "bones") {
                _bone_timelines(member.value, data, animation);
            } else if (kind == "slots") {
                _slot_timelines(member.value, data, animation);
            } else if (kind == "drawOrder" || kind == "draworder") {
                _draw_order(member.value, data, animation);
            } else if (kind == "events") {
                _event_timeline(member.value, data, animation);
            } else {
                _unsupported(kind);
            }
        }
    }

    // One warning per Reader, shared by whole groups and by single bone or slot timelines. The log
    // therefore names only the first kind met, even if several are skipped.
    void _unsupported(const std::string& kind) {
        if (!m_warnedTimeline) {
            RIG_LOG(LEVEL_WARNING, "Animation timelines of kind \"", kind, "\" are not played");
            m_warnedTimeline = true;
        }
    }

    // Reads the part common to all timelines, time and curve, and leaves the key's own values to
    // `each`. T must offer m_times and m_curves. `each` runs after both are appended, so it can
    // read the key's time from m_times.back(), and it must add its own values for every key to
    // keep the lists in step.
    template <class T>
    static void _keys(const Value& keys, T& timeline, const std::function<void(const Value&)>& each) {
        for (const Value& key : need_array(keys, "a timeline").GetArray()) {
            need_object(key, "a key");
            const float time = number(key, "time", 0.0f);
            // Times may repeat but not go back: 0, 0.5, 0.5 passes and 0, 0.5, 0.2 fails. A
            // missing time counts as 0.
            if (!timeline.m_times.empty() && time < timeline.m_times.back()) {
                throw Fault("a timeline's keys are out of order");
            }
            timeline.m_times.push_back(time);
            timeline.m_curves.push_back(curve(key));
            each(key);
        }
    }

    // Makes one timeline per bone and property. A rotation stores one value per key in m_values
    // and the other kinds store two, x then y, so code that indexes the values must go by m_kind.
    void _bone_timelines(const Value& bones, const spSkeletonData& data, spAnimation& animation) {
        for (const auto& boneEntry : need_object(bones, "bone timelines").GetObject()) {
            const std::string boneName(boneEntry.name.GetString(), boneEntry.name.GetStringLength());
            const spBoneData* bone = spSkeletonData_findBone(&data, boneName);
            if (!bone) {
                throw Fault("the animated bone \"" + boneName + "\" is missing");
            }
            for (const auto& entry : need_object(boneEntry.value, "a bone's timelines").GetObject()) {
                const std::string kind(entry.name.GetString(), entry.name.GetStringLength());
                static const std::map<std::string, spBoneTimeline::Kind> kinds = {
                    {"rotate", spBoneTimeline::ROTATE},
                    {"translate", spBoneTimeline::TRANSLATE},
                    {"scale", spBoneTimeline::SCALE},
                    {"shear", spBoneTimeline::SHEAR}};
                const auto found = kinds.find(kind);
                if (found == kinds.end()) {
                    _unsupported(kind);
                    continue;
                }
                auto timeline = std::make_unique<spBoneTimeline>();
                timeline->m_kind = found->second;
                timeline->m_boneIndex = bone->index;
                const bool rotate = found->second == spBoneTimeline::ROTATE;
                // A component left out of a key means no change from setup: 1 for a scale, 0 for
                // the rest. Only translations are distances and take the export scale.
                const float base = found->second == spBoneTimeline::SCALE ? 1.0f : 0.0f;
                const float scale = found->second == spBoneTimeline::TRANSLATE ? m_scale : 1.0f;
                // The callback captures `timeline` by reference, so the timeline may be moved into
                // the animation only after _keys has returned.
                _keys(entry.value, *timeline, [&](const Value& key) {
                    if (rotate) {
                        timeline->m_values.push_back(number(key, "angle", 0.0f));
                    } else {
                        timeline->m_values.push_back(number(key, "x", base) * scale);
                        timeline->m_values.push_back(number(key, "y", base) * scale);
                    }
                });
                animation.timelines.push_back(std::move(timeline));
            }
        }
    }

    // Reads the attachment and colour timelines of each slot; other kinds are passed to
    // _unsupported and skipped.
    void _slot_timelines(const Value& slots, const spSkeletonData& data, spAnimation& animation) {
        for (const auto& slotEntry : need_object(slots, "slot timelines").GetObject()) {
            const std::string slotName(slotEntry.name.GetString(), slotEntry.name.GetStringLength());
            const spSlotData* slot = spSkeletonData_findSlot(&data, slotName);
            if (!slot) {
                throw Fault("the animated slot \"" + slotName + "\" is missing");
            }
            for (const auto& entry : need_object(slotEntry.value, "a slot's timelines").GetObject()) {
                const std::string kind(entry.name.GetString(), entry.name.GetStringLength());
                if (kind == "attachment") {
                    auto timeline = std::make_unique<spAttachmentTimeline>();
                    timeline->m_slotIndex = slot->index;
                    // A null or missing name is stored as an empty string, so m_names still has
                    // one entry per key.
                    _keys(entry.value, *timeline,
                          [&](const Value& key) { timeline->m_names.push_back(string(key, "name", "")); });
                    // Replaces the curves _keys has just read: names cannot be blended, so each
                    // key holds until the next whatever its "curve" says.
                    timeline->m_curves.assign(timeline->m_times.size(), spCurve{spCurve::STEPPED});
                    animation.timelines.push_back(std::move(timeline));
                } else if (kind == "color") {
                    auto timeline = std::make_unique<spColorTimeline>();
                    timeline->m_slotIndex = slot->index;
                    _keys(entry.value, *timeline,
                          [&](const Value& key) { timeline->m_colors.push_back(color(string(key, "color", "ffffffff"))); });
                    animation.timelines.push_back(std::move(timeline));
                } else {
                    _unsupported(kind);
                }
            }
        }
    }

    void _draw_order(const Value& keys, const spSkeletonData& data, spAnimation& animation) {
        auto timeline = std::make_unique<spDrawOrderTimeline>();
        _keys(keys, *timeline, [&](const Value& key) {
            const Value* offsets = find(key, "offsets");
            // A key without "offsets" stores an empty order. A key whose offsets are an empty list
            // goes through _order instead and gets the full setup order, one entry per slot.
            if (!offsets) {
                timeline->m_orders.emplace_back();
                return;
            }
            timeline->m_orders.push_back(_order(need_array(*offsets, "draw order offsets"), data));
        });
        animation.timelines.push_back(std::move(timeline));
    }

    // Each listed slot moves by its offset from its setup place; the others keep their order around them.
    static std::vector<int> _order(const Value& offsets, const spSkeletonData& data) {
        const int count = static_cast<int>(data.slots.size());
        // order[place] is the setup index of the slot drawn at that place, with -1 for a free one.
        // With four slots and slot 1 moved by +2, place 3 receives 1, `unchanged` collects 0, 2,
        // 3, and the result is 0, 2, 3, 1.
        std::vector<int> order(count, -1);
        std::vector<int> unchanged;
        int original = 0;
        for (const Value& entry : offsets.GetArray()) {
            const spSlotData* slot = spSkeletonData_findSlot(&data, string(need_object(entry, "an offset"), "slot", ""));
            // `original` only moves forward, so the offsets must be listed in setup order. A slot
            // listed twice fails here as well, because `original` has already passed it.
            if (!slot || slot->index < original) {
                throw Fault("a draw order offset names a slot that is missing or out of order");
            }
            while (original != slot->index) {
                unchanged.push_back(original++);
            }
            // The limits in integer() keep an extreme offset from overflowing this sum before the
            // range check sees it.
            const int place = original + integer(entry, "offset", 0);
            if (place < 0 || place >= count || order[place] != -1) {
                throw Fault("a draw order offset moves a slot out of the list or onto another");
            }
            order[place] = original++;
        }
        while (original < count) {
            unchanged.push_back(original++);
        }
        // Filling from the back while taking from the back preserves the relative order of the
        // unmoved slots. There are as many free places as unmoved slots, since each moved slot
        // took exactly one place, so back() is not called on an empty list.
        for (int i = count - 1; i >= 0; --i) {
            if (order[i] == -1) {
                order[i] = unchanged.back();
                unchanged.pop_back();
            }
        }
        return order;
    }

    void _event_timeline(const Value& keys, const spSkeletonData& data, spAnimation& animation) {
        auto timeline = std::make_unique<spEventTimeline>();
        _keys(keys, *timeline, [&](const Value& key) {
            const std::string name = string(key, "name", "");
            // Events are found by exact name, and the first match is used.
            const auto it = std::find_if(data.events.begin(), data.events.end(),
                                         [&name](const std::unique_ptr<spEventData>& e) { return e->name == name; });
            if (it == data.events.end()) {
                throw Fault("the event \"" + name + "\" is not defined");
            }
            spEvent event;
            // Points at the definition owned by the skeleton data. The definitions are held by
            // unique_ptr, so the address does not depend on where the vector keeps its elements.
            event.data = it->get();
            // _keys has already appended this key's time, so back() is the time of the event being
            // built.
            event.time = timeline->m_times.back();
            event.intValue = integer(key, "int", (*it)->intValue);
            event.floatValue = number(key, "float", (*it)->floatValue);
            event.stringValue = string(key, "string", (*it)->stringValue);
            timeline->m_events.push_back(event);
        });
        animation.timelines.push_back(std::move(timeline));
    }

    // Borrowed from the spSkeletonJson, not owned.
    const spAtlas* m_atlas;
    float m_scale;
    bool m_warnedTimeline = false;
};

} // namespace

// The caller releases the result with spSkeletonJson_dispose. The atlas is only borrowed and must
// still exist when a skeleton is read.
spSkeletonJson* spSkeletonJson_create(const spAtlas* atlas) {
    auto* json = new spSkeletonJson;
    json->atlas = atlas;
    return json;
}

void spSkeletonJson_dispose(spSkeletonJson* json) { delete json; }

// Returns data that the caller owns and frees with spSkeletonData_dispose, or null with the reason
// in json->error. `path` serves only to name the source in the log. The scale is taken from `json`
// at each call, so it has to be set beforehand.
spSkeletonData* spSkeletonJson_readSkeletonData(spSkeletonJson* json, const std::string& text,
                                                const std::string& path) {
    rapidjson::Document document;
    if (!parse(text, path, document)) {
        json->error = "the export is not JSON";
        return nullptr;
    }
    auto data = std::make_unique<spSkeletonData>();
    try {
        // A Fault leaves the data partly filled; the unique_ptr frees it on the early return.
        // Other exceptions, such as running out of memory, are not caught and pass on to the
        // caller.
        Reader(json->atlas, json->scale).read(document, *data);
    } catch (const Fault& fault) {
        json->error = fault.what();
        return nullptr;
    }
    // Cleared only on success, so an empty error after a call means that the read worked.
    json->error.clear();
    return data.release();
}

// Loads the file through the host's hook and hands the text on. A null path is reported like an
// unreadable file.
spSkeletonData* spSkeletonJson_readSkeletonDataFile(spSkeletonJson* json, const char* path) {
    std::string text;
    if (!path || !_spUtil_readFile(path, text)) {
        json->error = "the file could not be read";
        return nullptr;
    }
    return spSkeletonJson_readSkeletonData(json, text, path);
}

} // namespace Rig

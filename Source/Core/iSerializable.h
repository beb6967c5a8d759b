// iSerializable: reads and writes one JSON object (a component's or an object's own).
#pragma once

#include <rapidjson/document.h>

class iSerializable {
public:
    virtual ~iSerializable() = default;
    virtual void load(const rapidjson::Value& value) = 0;
    virtual void save(rapidjson::Value& value, rapidjson::Document::AllocatorType& allocator) = 0;
};

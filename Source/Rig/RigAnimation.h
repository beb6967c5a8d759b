// RigAnimation: the timelines an animation is made of. Bone timelines key rotation (degrees added to the
// setup rotation, the short way between keys), translation and shear (added) and scale (multiplied); slot
// timelines key colour and attachment; one timeline keys the draw order and one fires events. Filled by
// spSkeletonJson, applied through spAnimation_apply.
#pragma once

#include "Rig/RigData.h"

#include <string>
#include <vector>

namespace Rig {

// Keys at ascending times; `curves[i]` leads from key i to key i + 1.
class spKeyedTimeline : public spTimeline {
public:
    float duration() const override { return m_times.empty() ? 0.0f : m_times.back(); }
    std::vector<float> m_times;
    std::vector<spCurve> m_curves;

protected:
    // The key at or before `time`, -1 before the first; `percent` is the eased way to the next key.
    int _frame(float time, float& percent) const;
};

class spBoneTimeline : public spKeyedTimeline {
public:
    enum Kind { ROTATE, TRANSLATE, SCALE, SHEAR };
    void apply(spSkeleton& skeleton, float lastTime, float time, std::vector<spEvent>* events) const override;
    void setup(spSkeleton& skeleton) const override;

    Kind m_kind = ROTATE;
    int m_boneIndex = 0;
    std::vector<float> m_values;   // per key: one (angle) or two (x, y)
};

class spColorTimeline : public spKeyedTimeline {
public:
    void apply(spSkeleton& skeleton, float lastTime, float time, std::vector<spEvent>* events) const override;
    void setup(spSkeleton& skeleton) const override;

    int m_slotIndex = 0;
    std::vector<spColor> m_colors;
};

class spAttachmentTimeline : public spKeyedTimeline {
public:
    void apply(spSkeleton& skeleton, float lastTime, float time, std::vector<spEvent>* events) const override;
    void setup(spSkeleton& skeleton) const override;

    int m_slotIndex = 0;
    std::vector<std::string> m_names;   // empty: no attachment
};

class spDrawOrderTimeline : public spKeyedTimeline {
public:
    void apply(spSkeleton& skeleton, float lastTime, float time, std::vector<spEvent>* events) const override;
    void setup(spSkeleton& skeleton) const override;

    std::vector<std::vector<int>> m_orders;   // per key: slot indices in drawing order; empty: the setup order
};

class spEventTimeline : public spKeyedTimeline {
public:
    void apply(spSkeleton& skeleton, float lastTime, float time, std::vector<spEvent>* events) const override;
    void setup(spSkeleton&) const override {}

    std::vector<spEvent> m_events;   // one per key
};

} // namespace Rig

/*
 * Holds the program's single settings and clock records, each built on first use.
 */
#include "Graphics/PostProcessSettings.h"

PostProcessSettings& get_post_process_settings() {
    static PostProcessSettings settings;
    return settings;
}

PostEffectClocks& get_post_effect_clocks() {
    static PostEffectClocks clocks;
    return clocks;
}

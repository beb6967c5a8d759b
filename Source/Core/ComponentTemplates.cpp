/*
 * Hands out type ids and group ids from two separate counters.
 */
#include "Core/ComponentTemplates.h"

int next_component_type_id() {
    static int counter = 0;
    return counter++;
}

int next_component_group_id() {
    static int counter = 0;
    return counter++;
}

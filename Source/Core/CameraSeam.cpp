/*
 * Holds the one shared set of camera hooks, built on first use.
 */
#include "Core/CameraSeam.h"

CameraSeam& get_camera_seam() {
    static CameraSeam seam;
    return seam;
}

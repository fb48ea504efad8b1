// The tuner's measure functions: the jobs' fights played on a document, in the calling process or spread
// over forked worker processes.
#pragma once

#include "tune/Tuner.h"

namespace tune {

// Loads `doc` into the game's tables (the engine must be set up) and plays the jobs one after another.
Measure inProcessMeasure();

// As inProcessMeasure, but the jobs are dealt round-robin to `workers` forked processes; the records come
// back in job order, so the result does not depend on the number of workers. A worker that fails ends the
// process (status 1) after a line on stderr.
Measure forkedMeasure(int workers);

} // namespace tune

#pragma once
// The machine's load average over the last minute, given with each benchmark's figures (-1 when
// unknown): the 2-core machine is shared, and the figures mean little without it.
double LoadAverage();

#pragma once
// Plays a WAVE image from memory without waiting, through Qt Multimedia on the application's
// thread. Silently nothing without a sound device, an application object or a PCM image.

#include <memory>
#include <string>

void PrehrajWav(std::shared_ptr<const std::string> wav);

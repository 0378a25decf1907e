/*
 * Turns a WAVE image held in memory into a Qt audio format and its raw samples, and plays them on
 * the default output device. PrehrajWav only posts the work to the application object's thread.
 * There, RozlozWav walks the RIFF chunks and Prehraj checks the device and the format. A
 * QAudioSink then reads the samples from a QBuffer it owns, and deletes itself once playback goes
 * idle or stops.
 */
#include "platform/Zvuk.h"

#include <QAudioFormat>
#include <QAudioSink>
#include <QBuffer>
#include <QCoreApplication>
#include <QMediaDevices>
#include <cstdint>
#include <cstring>
#include <optional>

namespace {

// Reads n bytes from position i as a little-endian number, last byte first: bytes 10 00 00 00 give
// 16.
uint32_t Cti(const std::string& s, size_t i, int n) {
    uint32_t v = 0;
    for (int k = n - 1; k >= 0; --k)
        v = v << 8 | uint8_t(s[i + size_t(k)]);
    return v;
}

struct Pcm {
    QAudioFormat format;
    QByteArray data;
};

// The format and samples of a PCM WAVE image (8 or 16 bits); nothing for anything else.
std::optional<Pcm> RozlozWav(const std::string& w) {
    if (w.size() < 12 || w.compare(0, 4, "RIFF") != 0 || w.compare(8, 4, "WAVE") != 0) return std::nullopt;
    std::optional<Pcm> p;
    bool format = false;
    Pcm v;
    // Each chunk is a 4-byte id, a 4-byte length and its body. A "data" chunk counts only after a
    // usable "fmt " one, and the walk ends at it; with no such pair the result is empty.
    for (size_t i = 12; i + 8 <= w.size();) {
        const uint32_t delka = Cti(w, i + 4, 4);
        const size_t telo = i + 8;
        // A length past the image's end rejects the image, which also keeps the later body reads
        // inside the string.
        if (delka > w.size() - telo) return std::nullopt;
        if (w.compare(i, 4, "fmt ") == 0 && delka >= 16) {
            const uint32_t kodovani = Cti(w, telo, 2), kanaly = Cti(w, telo + 2, 2),
                           frekvence = Cti(w, telo + 4, 4), bity = Cti(w, telo + 14, 2);
            if (kodovani != 1 || kanaly < 1 || kanaly > 2 || (bity != 8 && bity != 16) || frekvence < 1000 ||
                frekvence > 192000)
                return std::nullopt;
            v.format.setSampleRate(int(frekvence));
            v.format.setChannelCount(int(kanaly));
            v.format.setSampleFormat(bity == 8 ? QAudioFormat::UInt8 : QAudioFormat::Int16);
            format = true;
        } else if (w.compare(i, 4, "data") == 0 && format) {
            v.data = QByteArray(w.data() + telo, qsizetype(delka));
            p = std::move(v);
            break;
        }
        // An odd-length chunk is followed by one pad byte: a 7-byte chunk at 12 puts the next at
        // 20 + 7 + 1 = 28.
        i = telo + delka + (delka & 1);
    }
    return p;
}

void Prehraj(const std::string& wav) {
    auto pcm = RozlozWav(wav);
    if (!pcm) return;
    const QAudioDevice zarizeni = QMediaDevices::defaultAudioOutput();
    if (zarizeni.isNull() || !zarizeni.isFormatSupported(pcm->format)) return;
    auto* buffer = new QBuffer();
    buffer->setData(pcm->data);
    buffer->open(QIODevice::ReadOnly);
    auto* sink = new QAudioSink(zarizeni, pcm->format);
    // Parented to the sink, the buffer is deleted together with it.
    buffer->setParent(sink);
    QObject::connect(sink, &QAudioSink::stateChanged, sink, [sink](QAudio::State s) {
        if (s == QAudio::IdleState || s == QAudio::StoppedState) {
            sink->disconnect();
            sink->deleteLater();
        }
    });
    sink->start(buffer);
    if (sink->error() != QAudio::NoError) sink->deleteLater();
}

} // namespace

void PrehrajWav(std::shared_ptr<const std::string> wav) {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || !wav) return;
    // The captured shared pointer keeps the image alive until the queued call runs on the
    // application's thread; this function returns at once.
    QMetaObject::invokeMethod(
        app, [wav] { Prehraj(*wav); }, Qt::QueuedConnection);
}

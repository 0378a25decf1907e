// Loaded into the unchanged katalix107 through LD_PRELOAD by bench_start: when the application
// object exists it watches for the first paint of a list that holds rows, then writes the
// nanoseconds since KATALIX_BENCH_T0 (CLOCK_MONOTONIC, taken by the parent before fork) to the
// descriptor KATALIX_BENCH_FD and ends the process at once.
#include <QAbstractScrollArea>
#include <QCoreApplication>
#include <QEvent>
#include <QScrollBar>
#include <QWidget>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <typeinfo>
#include <unistd.h>

namespace {

int64_t Ted() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return int64_t(t.tv_sec) * 1000000000 + t.tv_nsec;
}

class Hlidac : public QObject {
  public:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() != QEvent::Paint || !o->isWidgetType() || hotovo_) return false;
        auto* seznam = qobject_cast<QAbstractScrollArea*>(o->parent());
        if (!seznam || seznam->viewport() != o) return false;
        // The program's list class; its rows are known to be there when it can scroll.
        if (std::strcmp(typeid(*seznam).name(), "7TSeznam") != 0) return false;
        if (seznam->verticalScrollBar()->maximum() <= 0 && !std::getenv("KATALIX_BENCH_PRAZDNY"))
            return false;
        hotovo_ = true;
        QCoreApplication::sendEvent(o, e); // the paint itself, then the time
        const int64_t ns = Ted() - std::atoll(std::getenv("KATALIX_BENCH_T0"));
        const int fd = std::atoi(std::getenv("KATALIX_BENCH_FD"));
        if (::write(fd, &ns, sizeof ns) != sizeof ns) _exit(3);
        _exit(0);
    }

  private:
    bool hotovo_ = false;
};

void Sleduj() {
    if (!std::getenv("KATALIX_BENCH_T0") || !std::getenv("KATALIX_BENCH_FD")) return;
    QCoreApplication::instance()->installEventFilter(new Hlidac);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(Sleduj)

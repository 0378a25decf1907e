#include "platform/JednaInstance.h"

#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>
#include <QTimer>
#include <sys/stat.h>
#include <unistd.h>

namespace platforma {

namespace {
// A request is "raise\n", or "open\n" followed by the file's path up to the end of the
// connection (a path may hold any byte but NUL, even a line break).
constexpr char kZvednout[] = "raise\n";
constexpr char kOtevrit[] = "open\n";
// Longer requests are no request of ours.
constexpr qint64 kMaxDelka = 64 * 1024;
constexpr int kCasovyLimitMs = 5000;
} // namespace

struct JednaInstance::Data {
    std::string nazev;
    std::unique_ptr<QLockFile> zamek;
    std::unique_ptr<QLocalServer> server;
};

JednaInstance::JednaInstance(std::string nazev) : d_(std::make_unique<Data>()) {
    d_->nazev = std::move(nazev);
}

JednaInstance::~JednaInstance() {
    d_->server.reset();
    if (d_->zamek) d_->zamek->unlock();
}

// The lock and the socket lie together in the user's private runtime folder: in a folder that
// others may write, anyone could take the socket's name, and a start with another runtime
// folder would remove the socket of a running instance. Empty when there is no such folder.
static QString Slozka() {
    const QString s = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (s.isEmpty()) return {};
    struct stat info {};
    if (::stat(QFile::encodeName(s).constData(), &info) != 0 || !S_ISDIR(info.st_mode) ||
        info.st_uid != ::geteuid() || (info.st_mode & 077) != 0)
        return {};
    return s;
}

// Reads one request to the end of its connection, then acts on it once.
static void Obsluz(QLocalSocket* s, const std::function<void()>& zvednout,
                   const std::function<void(const std::string&)>& otevrit) {
    auto data = std::make_shared<QByteArray>();
    auto hotovo = std::make_shared<bool>(false);
    QObject::connect(s, &QLocalSocket::readyRead, s, [s, data, hotovo] {
        data->append(s->readAll());
        if (data->size() > kMaxDelka) {
            *hotovo = true; // refused: nothing happens
            s->abort();
        }
    });
    QObject::connect(s, &QLocalSocket::disconnected, s, [s, data, hotovo, zvednout, otevrit] {
        s->deleteLater();
        if (*hotovo) return;
        *hotovo = true;
        data->append(s->readAll());
        if (zvednout) zvednout();
        if (data->startsWith(kOtevrit) && otevrit) {
            const QByteArray cesta = data->mid(int(sizeof kOtevrit) - 1);
            if (!cesta.isEmpty() && !cesta.contains('\0')) otevrit(cesta.toStdString());
        }
    });
    // A client that never ends its request is dropped.
    QTimer::singleShot(kCasovyLimitMs, s, [s, hotovo] {
        *hotovo = true;
        s->abort();
    });
}

bool JednaInstance::Prvni(std::function<void()> zvednout, const std::string& soubor,
                          std::function<void(const std::string&)> otevrit) {
    const QString slozka = Slozka();
    // Without a private folder the program runs unguarded rather than not at all.
    if (slozka.isEmpty()) return true;
    const QString jmeno =
        slozka + "/" + QString::fromStdString(d_->nazev) + "-" + QString::number(::getuid());
    d_->zamek = std::make_unique<QLockFile>(jmeno + ".lock");
    d_->zamek->setStaleLockTime(0); // a lock of a dead process is stale at once
    if (!d_->zamek->tryLock(0)) {
        d_->zamek.reset();
        QLocalSocket s;
        s.connectToServer(jmeno);
        if (s.waitForConnected(1000)) {
            if (soubor.empty())
                s.write(kZvednout);
            else
                s.write(QByteArray(kOtevrit) + QByteArray::fromStdString(soubor));
            s.waitForBytesWritten(1000);
            s.disconnectFromServer();
            if (s.state() != QLocalSocket::UnconnectedState) s.waitForDisconnected(1000);
        }
        return false;
    }
    QLocalServer::removeServer(jmeno); // a socket left by a crashed run
    d_->server = std::make_unique<QLocalServer>();
    d_->server->setSocketOptions(QLocalServer::UserAccessOption);
    QLocalServer* server = d_->server.get();
    QObject::connect(server, &QLocalServer::newConnection, server, [server, zvednout, otevrit] {
        while (QLocalSocket* s = server->nextPendingConnection())
            Obsluz(s, zvednout, otevrit);
    });
    server->listen(jmeno);
    return true;
}

} // namespace platforma

#include "platform/JednaInstance.h"

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>
#include <unistd.h>

namespace platforma {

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

static QString Slozka() {
    QString s = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (s.isEmpty()) s = QDir::tempPath();
    return s;
}

bool JednaInstance::Prvni(std::function<void()> zvednout) {
    const QString jmeno = QString::fromStdString(d_->nazev) + "-" + QString::number(::getuid());
    const QString soubor = Slozka() + "/" + jmeno + ".lock";
    d_->zamek = std::make_unique<QLockFile>(soubor);
    d_->zamek->setStaleLockTime(0); // a lock of a dead process is stale at once
    if (!d_->zamek->tryLock(0)) {
        d_->zamek.reset();
        QLocalSocket s;
        s.connectToServer(jmeno);
        if (s.waitForConnected(1000)) {
            s.write("raise\n");
            s.waitForBytesWritten(1000);
            s.disconnectFromServer();
        }
        return false;
    }
    QLocalServer::removeServer(jmeno); // a socket left by a crashed run
    d_->server = std::make_unique<QLocalServer>();
    d_->server->setSocketOptions(QLocalServer::UserAccessOption);
    QLocalServer* server = d_->server.get();
    QObject::connect(server, &QLocalServer::newConnection, server, [server, zvednout] {
        while (QLocalSocket* s = server->nextPendingConnection()) {
            QObject::connect(s, &QLocalSocket::disconnected, s, &QObject::deleteLater);
            if (zvednout) zvednout();
        }
    });
    server->listen(jmeno);
    return true;
}

} // namespace platforma

#pragma once
// The screen reader's view: a walker process that reads this test process through the real
// AT-SPI bus and answers one JSON line per question. The event loop keeps running while it
// waits, since the answers come from this process's own main thread.

#include <QCoreApplication>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>

// Failures show the texts, not their code units.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

class Ctenar {
  public:
    Ctenar() {
        proces_.setProgram(QStringLiteral("/usr/bin/python3"));
        proces_.setArguments({QStringLiteral(KATALIX_ATSPI_WALKER)});
        proces_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        proces_.start();
        proces_.waitForStarted(10000);
    }
    ~Ctenar() {
        proces_.closeWriteChannel();
        if (!proces_.waitForFinished(5000)) proces_.kill();
    }

    // One question about this process ("jmena", "tabulka NAZEV", "fokus").
    QJsonObject Dotaz(const QString& prikaz, int ms = 60000) {
        const QStringList kusy = prikaz.split(QLatin1Char(' '));
        QString radek =
            kusy.value(0) + QLatin1Char(' ') + QString::number(QCoreApplication::applicationPid());
        if (kusy.size() > 1) radek += QLatin1Char(' ') + kusy.mid(1).join(QLatin1Char(' '));
        proces_.write((radek + QLatin1Char('\n')).toUtf8());
        QEventLoop smycka;
        QTimer limit;
        limit.setSingleShot(true);
        QObject::connect(&limit, &QTimer::timeout, &smycka, &QEventLoop::quit);
        QObject::connect(&proces_, &QProcess::readyReadStandardOutput, &smycka, [&] {
            if (proces_.canReadLine()) smycka.quit();
        });
        QObject::connect(&proces_, &QProcess::finished, &smycka, &QEventLoop::quit);
        limit.start(ms);
        if (!proces_.canReadLine()) smycka.exec();
        if (!proces_.canReadLine()) {
            ADD_FAILURE() << "the walker gave no answer to " << radek.toStdString();
            return {};
        }
        const QJsonObject o = QJsonDocument::fromJson(proces_.readLine()).object();
        EXPECT_FALSE(o.contains(QLatin1String("chyba")))
            << radek.toStdString() << ": " << o.value(QLatin1String("chyba")).toString().toStdString();
        return o;
    }

    // Lets the bus deliver what the program announced.
    static void Pockej(int ms) {
        QEventLoop smycka;
        QTimer::singleShot(ms, &smycka, &QEventLoop::quit);
        smycka.exec();
    }

  private:
    QProcess proces_;
};

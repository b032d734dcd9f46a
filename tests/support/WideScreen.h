// A screen as wide as a bench machine's (1600 x 900, the size tools/run-cardbench gives its
// virtual display), instead of the offscreen platform's 800 x 600. Call before the application
// object is made.
#pragma once

#include <gtest/gtest.h>

#include <QFile>
#include <QString>
#include <QTemporaryDir>

inline constexpr int kWideScreenWidth = 1600;
inline constexpr int kWideScreenHeight = 900;

inline void UseWideScreen() {
    static QTemporaryDir dir;
    const QString path = dir.filePath("screen.json");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QString(R"({"screens": [{"name": "bench", "x": 0, "y": 0, "width": %1,
                 "height": %2, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})")
                   .arg(kWideScreenWidth)
                   .arg(kWideScreenHeight)
                   .toUtf8());
    file.close();
    qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + path).toLocal8Bit());
}

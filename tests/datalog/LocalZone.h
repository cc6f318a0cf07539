#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <ctime>

namespace pelm::test {

// While it lives, the program's local time is that of the named zone ("Europe/Rome").
class LocalZone {
  public:
    explicit LocalZone(const char* zone)
        : saved_(qgetenv("TZ")), wasSet_(qEnvironmentVariableIsSet("TZ")) {
        qputenv("TZ", zone);
        tzset();
    }
    ~LocalZone() {
        if (wasSet_) {
            qputenv("TZ", saved_);
        } else {
            qunsetenv("TZ");
        }
        tzset();
    }
    LocalZone(const LocalZone&) = delete;
    LocalZone& operator=(const LocalZone&) = delete;

  private:
    QByteArray saved_;
    bool wasSet_;
};

}  // namespace pelm::test

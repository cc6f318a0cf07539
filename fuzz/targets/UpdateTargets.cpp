// The update text the maker's server sends.
#include "FuzzTargets.h"
#include "state/CustomSettings.h"
#include "support/FuzzSupport.h"
#include "update/UpdateCheck.h"
#include "update/UpdateHttp.h"

namespace pelm::fuzz {
namespace {

class DocumentHttp final : public UpdateHttp {
  public:
    bool internetConnected() override { return true; }
    HttpResult get(const QUrl&) override { return {true, body, {}}; }

    QByteArray body;
};

}  // namespace

int UpdateDocument(const uint8_t* data, std::size_t size) {
    Prepare();
    DocumentHttp http;
    http.body = Bytes(data, size);
    setUpdateHttp(&http);
    CustomSettings.ComName = QStringLiteral("Maker");
    CustomSettings.UpdateCompany = QStringLiteral("Maker");
    CustomSettings.UpdateServer = QStringLiteral("http://127.0.0.1");
    static_cast<void>(Check_Update({}));
    setUpdateHttp(nullptr);
    return 0;
}

}  // namespace pelm::fuzz

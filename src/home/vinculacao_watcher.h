#pragma once

#include "core/records.h"
#include "core/vinculacao_repository_local.h"
#include "home/home_service.h"
#include "ui/navigator.h"

#include <QCoroTask>
#include <functional>
#include <memory>

// Watches the pairing on show for its revocation at the price source. Once it is revoked
// the pairing is removed and the kiosk goes back to its start, unless the watch has ended
// by then (the screen went away).
class VinculacaoWatcher {
public:
    VinculacaoWatcher(std::shared_ptr<IHomeService> homeService,
                      std::shared_ptr<IVinculacaoService> vinculacaoService,
                      std::shared_ptr<INavigator> navigator);
    ~VinculacaoWatcher();

    // `atual` gives the pairing as the screen holds it when the revocation comes: its
    // address may have been changed since the watch began.
    void iniciar(const VinculacaoModel& vinculacao, std::function<VinculacaoModel()> atual);
    // Ends the watch, the source's listening connection with it. The screen's watch
    // is not started again.
    void parar();

private:
    struct Estado;
    static QCoro::Task<> desvincular(std::weak_ptr<Estado> estado);

    std::shared_ptr<IHomeService> m_homeService;
    std::shared_ptr<IVinculacaoService> m_vinculacaoService;
    std::shared_ptr<INavigator> m_navigator;
    std::shared_ptr<Estado> m_estado;
    bool m_parado = false;
};

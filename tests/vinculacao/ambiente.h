#pragma once

#include "app/kiosk.h"
#include "core/async.h"
#include "fake_dialogs.h"
#include "fake_navigator.h"
#include "fakes.h"
#include "temp_data_dir.h"
#include "vinculacao/empresa_vinculada_controller.h"
#include "vinculacao/vinculacao_controller.h"
#include "vinculacao/vinculacao_recebida.h"

#include <QJSEngine>

#include <QObject>
#include <memory>

// The pairing screens' surroundings for tests: a private data directory, and the kiosk's
// own factories with recording navigator and dialogs, which the screens get their
// controllers from.
class Ambiente : public QObject {
    Q_OBJECT
    Q_PROPERTY(FakeNavigator* navegador READ navegador CONSTANT)
    Q_PROPERTY(FakeDialogs* dialogos READ dialogos CONSTANT)
    Q_PROPERTY(FakeApiVinculacao* api READ api NOTIFY apiChanged)
public:
    FakeNavigator* navegador() const { return m_navegador.get(); }
    FakeDialogs* dialogos() const { return m_dialogos.get(); }
    FakeApiVinculacao* api() const { return m_api; }

    Q_INVOKABLE VinculacaoController* vinculacaoController(QObject* dono) {
        return m_kiosk.criarVinculacaoController(dono);
    }
    Q_INVOKABLE EmpresaVinculadaController* empresaVinculadaController(QObject* dono) {
        return m_kiosk.criarEmpresaVinculadaController(dono);
    }

    // A pairing screen controller whose service client is a recording fake (api).
    Q_INVOKABLE QObject* controllerFalso() {
        m_api = new FakeApiVinculacao;
        Q_EMIT apiChanged();
        auto* c =
            new VinculacaoController(std::unique_ptr<IApiVinculacao>(m_api), nullptr, m_dialogos);
        QJSEngine::setObjectOwnership(c, QJSEngine::JavaScriptOwnership);
        return c;
    }

    // Stores a pairing as the service would push it.
    Q_INVOKABLE void armazenarVinculacao(bool servidorLocal) {
        DadosAplicativo d;
        d.idVinculacaoAplicativo = QStringLiteral("77");
        d.cpfCnpj = QStringLiteral("11444777000161");
        d.nomeEmpresa = QStringLiteral("Supermercado Bom Preço Ltda");
        d.idCliente = 4321;
        d.aplicativo = servidorLocal ? AplicativoEnum::dorsa : AplicativoEnum::velto;
        if (servidorLocal) {
            d.host = QStringLiteral("192.168.0.10");
            d.porta = QStringLiteral("5432");
        }
        d.detalhes =
            QVariantMap{{QStringLiteral("NomeAplicativo"),
                         servidorLocal ? QStringLiteral("Dorsa") : QStringLiteral("Velto")}};
        auto service =
            std::make_shared<VinculacaoService>(std::make_shared<VinculacaoRepositoryLocal>());
        spawn([](std::shared_ptr<IVinculacaoService> s, DadosAplicativo d) -> QCoro::Task<> {
            const QList<VinculacaoModel> antigas = s->getAll();
            for (const VinculacaoModel& v : antigas) {
                s->remove(v);
            }
            s->saveOrUpdate(VinculacaoRecebida::paraModelo(BaseModel::novo(), d));
            co_return;
        }(service, d));
    }

Q_SIGNALS:
    void apiChanged();

private:
    TempDataDir m_dir;
    std::shared_ptr<FakeNavigator> m_navegador = std::make_shared<FakeNavigator>();
    std::shared_ptr<FakeDialogs> m_dialogos = std::make_shared<FakeDialogs>();
    FakeApiVinculacao* m_api = nullptr;
    Kiosk m_kiosk{{m_navegador, m_dialogos}};
};

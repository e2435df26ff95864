/*
 * Gives a test its own data directory, local database and injector, and turns a task's failure
 * into comparable text. The constructor sets the environment, resets the local database and then
 * registers the modules, so services are resolved after the directory is in place. Pairings are
 * stored through the same injector that serves the code under test.
 */
#pragma once

#include "app/produto_module.h"
#include "await_task.h"
#include "core/database_local.h"
#include "core/vinculacao_repository_local.h"
#include "modular/injector.h"
#include "vinculacao_builder.h"

#include <QCoroTask>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

// Stands in for the pairing module, which binds the pairing service the same way.
class VinculacaoModuleStandIn : public Module {
public:
    QString name() const override { return QStringLiteral("VinculacaoModule"); }
    void binds(Binds& b) const override {
        b.factory<IVinculacaoRepositoryLocal>(
            [](Injector&) { return std::make_shared<VinculacaoRepositoryLocal>(); });
        b.factory<IVinculacaoService>([](Injector& i) {
            return std::make_shared<VinculacaoService>(i.get<IVinculacaoRepositoryLocal>());
        });
    }
};

// A private data directory with its own SQLite file and an injector with ProdutoModule
// registered, as the price-check screen has it.
class ProdutoFixture {
public:
    ProdutoFixture() {
        QStandardPaths::setTestModeEnabled(true);
        qputenv("TARVIO_DATA_DIR", m_dir.path().toUtf8());
        qputenv("TARVIO_IMAGES_DIR", m_dir.filePath(QStringLiteral("images")).toUtf8());
        DatabaseLocal::resetForTests();
        // Both types are added by name first; registerModule is then called for ProdutoModule
        // alone.
        injector.addModuleType(QStringLiteral("VinculacaoModule"),
                               [] { return std::make_unique<VinculacaoModuleStandIn>(); });
        injector.addModuleType(QStringLiteral("ProdutoModule"),
                               [] { return std::make_unique<ProdutoModule>(); });
        injector.registerModule(QStringLiteral("ProdutoModule"));
    }
    // A destructor's body runs before the members are destroyed, so the reset happens while m_dir
    // still exists on disk.
    ~ProdutoFixture() { DatabaseLocal::resetForTests(); }
    ProdutoFixture(const ProdutoFixture&) = delete;
    ProdutoFixture& operator=(const ProdutoFixture&) = delete;

    std::shared_ptr<IVinculacaoService> vinculacaoService() {
        return injector.get<IVinculacaoService>();
    }

    // Without arguments the pairing has neither host nor port. The fixed id "vinc-42" is what the
    // notification tests put in their payloads.
    VinculacaoModel vincular(AplicativoEnum aplicativo, std::optional<QString> host = {},
                             std::optional<QString> porta = {}, bool servidorLocal = false,
                             QString cpfCnpj = QStringLiteral("11.222.333/0001-81")) {
        return VinculacaoBuilder()
            .aplicativo(aplicativo)
            .idVinculacao(QStringLiteral("vinc-42"))
            .cpfCnpj(cpfCnpj)
            .nomeEmpresa(QStringLiteral("Mercado Teste"))
            .idCliente(7)
            .servidor(std::move(host), std::move(porta))
            .servidorLocal(servidorLocal)
            .saveTo(*vinculacaoService());
    }

    Injector injector;

private:
    QTemporaryDir m_dir;
};

// The text of the failure a task ends with ("" when it succeeds).
template <typename T>
QString falhaDe(QCoro::Task<T>&& task) {
    // The task's value is dropped, so a test that needs it must call awaitTask itself.
    try {
        awaitTask(std::move(task));
    } catch (const std::exception& e) {
        return exceptionText(e);
    }
    return {};
}

#pragma once

#include "app/kiosk.h"
#include "await_task.h"
#include "core/codigo_nao_encontrado_repository_local.h"
#include "core/customizacao_repository_local.h"
#include "core/database_local.h"
#include "core/vinculacao_repository_local.h"
#include "produto/escolha_do_hub.h"
#include "produto/produto_service.h"
#include "vinculacao_builder.h"

#include <QCoroTask>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

// A private data directory with its own SQLite file, and the price source and product
// lookups as the kiosk builds them for the price-check screen.
class ProdutoFixture {
public:
    ProdutoFixture() {
        QStandardPaths::setTestModeEnabled(true);
        qputenv("TARVIO_DATA_DIR", m_dir.path().toUtf8());
        qputenv("TARVIO_IMAGES_DIR", m_dir.filePath(QStringLiteral("images")).toUtf8());
        DatabaseLocal::resetForTests();
    }
    ~ProdutoFixture() { DatabaseLocal::resetForTests(); }
    ProdutoFixture(const ProdutoFixture&) = delete;
    ProdutoFixture& operator=(const ProdutoFixture&) = delete;

    std::shared_ptr<IVinculacaoService> vinculacaoService() {
        return std::make_shared<VinculacaoService>(std::make_shared<VinculacaoRepositoryLocal>());
    }
    std::shared_ptr<EscolhaDoHub> fonte() {
        return std::make_shared<EscolhaDoHub>(vinculacaoService());
    }
    // With the scale-label layout of `app`'s customisation (of the file without one).
    std::shared_ptr<IProdutoService> produtoService(AppController* app = nullptr) {
        return criarProdutoService(
            vinculacaoService(),
            std::make_shared<CustomizacaoService>(std::make_shared<CustomizacaoRepositoryLocal>()),
            std::make_shared<CodigoNaoEncontradoRepositoryLocal>(), app);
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

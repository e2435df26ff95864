#pragma once

#include "app/produto_module.h"
#include "core/database_local.h"
#include "core/vinculacao_repository_local.h"
#include "modular/injector.h"

#include <QCoroTask>
#include <QEventLoop>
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
namespace aguardar_detalhe {
template <typename T>
struct Resultado {
    std::optional<T> valor;
};
template <>
struct Resultado<void> {};

template <typename T>
QCoro::Task<> executar(QCoro::Task<T> task, Resultado<T>& r, std::exception_ptr& erro, bool& pronto,
                       QEventLoop& loop) {
    try {
        if constexpr (std::is_void_v<T>)
            co_await std::move(task);
        else
            r.valor.emplace(co_await std::move(task));
    } catch (...) {
        erro = std::current_exception();
    }
    pronto = true;
    loop.quit();
}
}  // namespace aguardar_detalhe

// Runs a task to its end in a nested event loop and hands back its value or rethrows its
// failure (QCoro::waitFor never returns when the task fails).
template <typename T>
T aguardar(QCoro::Task<T>&& task) {
    QEventLoop loop;
    bool pronto = false;
    std::exception_ptr erro;
    aguardar_detalhe::Resultado<T> r;
    aguardar_detalhe::executar(std::move(task), r, erro, pronto, loop);
    if (!pronto)
        loop.exec();
    if (erro)
        std::rethrow_exception(erro);
    if constexpr (!std::is_void_v<T>)
        return std::move(*r.valor);
}

class ProdutoFixture {
public:
    ProdutoFixture() {
        QStandardPaths::setTestModeEnabled(true);
        qputenv("TARVIO_DATA_DIR", m_dir.path().toUtf8());
        qputenv("TARVIO_IMAGES_DIR", m_dir.filePath(QStringLiteral("images")).toUtf8());
        DatabaseLocal::resetForTests();
        injector.addModuleType(QStringLiteral("VinculacaoModule"),
                               [] { return std::make_unique<VinculacaoModuleStandIn>(); });
        injector.addModuleType(QStringLiteral("ProdutoModule"),
                               [] { return std::make_unique<ProdutoModule>(); });
        injector.registerModule(QStringLiteral("ProdutoModule"));
    }
    ~ProdutoFixture() { DatabaseLocal::resetForTests(); }
    ProdutoFixture(const ProdutoFixture&) = delete;
    ProdutoFixture& operator=(const ProdutoFixture&) = delete;

    std::shared_ptr<IVinculacaoService> vinculacaoService() {
        return injector.get<IVinculacaoService>();
    }

    VinculacaoModel vincular(AplicativoEnum aplicativo, std::optional<QString> host = {},
                             std::optional<QString> porta = {}, bool servidorLocal = false,
                             QString cpfCnpj = QStringLiteral("11.222.333/0001-81")) {
        VinculacaoModel v;
        v.base = BaseModel::novo();
        v.nomeAplicativo = QStringLiteral("Caixa 1");
        v.servidorLocal = servidorLocal;
        v.dadosAplicativo.idVinculacaoAplicativo = QStringLiteral("vinc-42");
        v.dadosAplicativo.cpfCnpj = cpfCnpj;
        v.dadosAplicativo.nomeEmpresa = QStringLiteral("Mercado Teste");
        v.dadosAplicativo.idCliente = 7;
        v.dadosAplicativo.aplicativo = aplicativo;
        v.dadosAplicativo.host = host;
        v.dadosAplicativo.porta = porta;
        return aguardar(vinculacaoService()->saveOrUpdate(v));
    }

    Injector injector;

private:
    QTemporaryDir m_dir;
};

// The text of the failure a task ends with ("" when it succeeds).
template <typename T>
QString falhaDe(QCoro::Task<T>&& task) {
    try {
        aguardar(std::move(task));
    } catch (const std::exception& e) {
        return exceptionText(e);
    }
    return {};
}

/*
 * Serves a fixed list of products from memory, so a price check can run without a server. The
 * constructor fills m_produtos through two helpers, asset() for the picture and produto() for the
 * record, and getProduto() then only searches that list. The other source operations finish at
 * once, without waiting for anything.
 */
#include "produto/produto_hub_mock.h"

#include <QFile>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcDemo, "tarvio.demo")

namespace {
std::optional<QByteArray> asset(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        // A build without the pictures still serves the products, only without them.
        qCWarning(lcDemo) << "Imagem de demonstração ausente:" << path;
        return std::nullopt;
    }
    return file.readAll();
}

// Fields without a parameter keep their defaults, so a demonstration product has no picture
// address, batch, dates or label values.
ProdutoModel produto(QString descricao, double preco, QString codigo, QString unidade,
                     std::optional<QByteArray> bytes) {
    ProdutoModel p;
    p.descricao = std::move(descricao);
    p.preco = preco;
    p.codigoBarra = std::move(codigo);
    p.unidade = std::move(unidade);
    p.imagem.bytesImagemPrincipal = std::move(bytes);
    return p;
}
}  // namespace

ProdutoHubMock::ProdutoHubMock() {
    // The pictures are compiled into the executable, so reading them does not touch disk.
    m_produtos << produto(QStringLiteral("Arroz Branco Tipo 1"), 18.9, QStringLiteral("1"),
                          QStringLiteral("UN"),
                          asset(QStringLiteral(":/assets/images/produtos/arroz_branco_tipo1.png")))
               << produto(QStringLiteral("Café Tradicional 500g"), 4.5, QStringLiteral("2"),
                          QStringLiteral("UN"),
                          asset(QStringLiteral(":/assets/images/produtos/cafe_tradicional.png")))
               << produto(QStringLiteral("Arroz Branco 5kg"), 24.75, QStringLiteral("3"),
                          QStringLiteral("FD"), std::nullopt);
}

// Compares the whole code exactly: "1" finds the first product, while "01" or "4" runs through the
// list and gives nullopt.
QCoro::Task<std::optional<ProdutoModel>> ProdutoHubMock::getProduto(QString codigoBarra) {
    for (const ProdutoModel& p : m_produtos) {
        if (p.codigoBarra == codigoBarra)
            co_return p;
    }
    co_return std::nullopt;
}

QCoro::Task<> ProdutoHubMock::validarSenha(QString) {
    co_return;
}

// Returns without calling onDesvinculado, so this source never reports an unpairing.
QCoro::Task<> ProdutoHubMock::monitorarVinculo(AcaoDesvinculado, VinculacaoModel) {
    co_return;
}

QCoro::Task<bool> ProdutoHubMock::testarConexao(std::optional<QString>, std::optional<QString>) {
    co_return true;
}

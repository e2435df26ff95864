/*
 * Answers price lookups, password checks and connection tests with SQL run through a shared
 * DorsaDatabase, and turns its notifications into the unpairing action. Each coroutine copies the
 * shared pointer before its first wait, so the database object outlives the wait even if this
 * source is destroyed meanwhile. Disposing of the source, explicitly or by destruction, also
 * disposes of that database, which affects whoever else holds it.
 */
#include "produto/produto_hub_dorsa.h"

#include "core/async.h"
#include "core/text_utils.h"
#include "produto/produto_exceptions.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QTimer>

Q_DECLARE_LOGGING_CATEGORY(lcPg)

const QString ProdutoHubDorsa::sqlProduto = QStringLiteral(
    "SELECT produto_foto.foto AS bytes_imagem_principal, produto.descricao AS descricao, "
    "produto.preco_venda::REAL AS preco, prod_cod_barras.codigo_barra AS codigo_barra, "
    "prod_unidade.descricao AS unidade FROM produto LEFT JOIN LATERAL ( SELECT id_produto, "
    "id_produto_foto, foto FROM produto_foto WHERE produto_foto.id_produto = produto.id_produto "
    "AND foto is distinct from null ORDER BY id_produto, id_produto_foto LIMIT 1 ) as "
    "produto_foto using (id_produto) LEFT JOIN prod_unidade ON produto.id_prod_unidade = "
    "prod_unidade.id_prod_unidade INNER JOIN prod_cod_barras ON produto.id_produto = "
    "prod_cod_barras.id_produto WHERE prod_cod_barras.codigo_barra = @codigo_barra");

// EXISTS yields one row whether or not the password matches, so the boolean in the row, not the
// row's presence, carries the answer.
const QString ProdutoHubDorsa::sqlSenha =
    QStringLiteral("SELECT EXISTS(SELECT 1 FROM config_ombrel WHERE senha = @senha) AS exists");

const QString ProdutoHubDorsa::sqlTesteConexao =
    QStringLiteral("SELECT dados_empresa.id_dados_empresa FROM dados_empresa;");

ProdutoHubDorsa::ProdutoHubDorsa(std::shared_ptr<DorsaDatabase> database)
    : m_database(std::move(database)) {}

ProdutoHubDorsa::~ProdutoHubDorsa() {
    dispose();
}

void ProdutoHubDorsa::dispose() {
    if (m_database)
        m_database->dispose();
}

QCoro::Task<std::optional<ProdutoModel>> ProdutoHubDorsa::getProduto(QString codigoBarra) {
    const auto database = m_database;
    QVariantMap parametros;
    parametros.insert(QStringLiteral("codigo_barra"), codigoBarra);
    QCoro::Task<QList<QVariantMap>> consulta = database->consultar(sqlProduto, parametros);
    const QList<QVariantMap> rows = co_await std::move(consulta);
    if (rows.isEmpty())
        co_return std::nullopt;
    // When several products share the barcode only the first row is used, and the SQL sets no
    // order among them. The row is copied because its unit may be replaced: fromMap throws
    // TypeException on a null unit but accepts an empty text.
    QVariantMap row = rows.first();
    // A product without a unit comes back with a null unit; it is shown without one.
    if (row.value(QStringLiteral("unidade")).isNull())
        row.insert(QStringLiteral("unidade"), QString());
    co_return ProdutoModel::fromMap(row);
}

QCoro::Task<> ProdutoHubDorsa::validarSenha(QString senha) {
    const auto database = m_database;
    QVariantMap parametros;
    parametros.insert(QStringLiteral("senha"), senha);
    const QList<QVariantMap> rows = co_await database->rawQuery(sqlSenha, parametros);
    const bool aceita = !rows.isEmpty() && rows.first().value(QStringLiteral("exists")).toBool();
    if (!aceita)
        throw SenhaInvalidaException();
}

namespace {
// Built outside the coroutine: g++ 12 mishandles lambdas that copy coroutine locals.
DorsaDatabase::Ouvinte ouvinteDesvinculacao(const QString& id, const AcaoDesvinculado& acao) {
    return [id, acao](const QString& payload) {
        QJsonParseError error;
        const QJsonDocument doc = QJsonDocument::fromJson(payload.toUtf8(), &error);
        if (error.error != QJsonParseError::NoError || !doc.isObject())
            throw Exception(
                QStringLiteral("Aviso de desvinculação sem um objeto JSON: %1").arg(payload));
        const QJsonValue recebido = doc.object().value(QStringLiteral("id_vinculacao"));
        // A notice for another pairing, or one whose id is not a JSON string, is ignored. With the
        // id "7", {"id_vinculacao":"7"} starts the action and {"id_vinculacao":7} does not.
        if (!recebido.isString() || recebido.toString() != id)
            return;
        qCInfo(lcPg) << "O ERP desfez a vinculação deste aplicativo.";
        // From the event loop: the action may end the screen that owns this source.
        QTimer::singleShot(0, [acao] { spawn(acao()); });
    };
}
}  // namespace

QCoro::Task<> ProdutoHubDorsa::monitorarVinculo(AcaoDesvinculado onDesvinculado,
                                                VinculacaoModel vinculacao) {
    const auto database = m_database;
    // The listener holds copies of the id and the action, not a pointer to this source, so it can
    // run after this coroutine has finished.
    co_await database->listen(
        ouvinteDesvinculacao(vinculacao.dadosAplicativo.idVinculacaoAplicativo, onDesvinculado));
}

QCoro::Task<bool> ProdutoHubDorsa::testarConexao(std::optional<QString> host,
                                                 std::optional<QString> porta) {
    // Both values are required; a blank one is refused before any connection is tried.
    if (!host || !porta || isNullOrWhiteSpace(*host) || isNullOrWhiteSpace(*porta))
        throw Exception(QStringLiteral("Host ou Porta não definidos"));
    const auto database = m_database;
    const QList<QVariantMap> rows =
        co_await database->rawQueryAt(*host, *porta, QStringLiteral("Tarvio"), sqlTesteConexao);
    // Reaching the server is not enough: the result is true only if dados_empresa holds at least
    // one row.
    co_return !rows.isEmpty();
}

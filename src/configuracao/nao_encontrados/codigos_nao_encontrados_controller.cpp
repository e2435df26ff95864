/*
 * Reads the stored codes that were not found and turns them into display rows and totals, and
 * clears them on request. The QML entry points only spawn the matching coroutine. Clearing ends by
 * running the same read again, so the rows always come from the repository and are not edited in
 * place. Rows and totals are replaced together and announced by one signal.
 */
#include "configuracao/nao_encontrados/codigos_nao_encontrados_controller.h"

#include "core/async.h"
#include "core/exception.h"
#include "produto/etiqueta_balanca.h"

#include <QPointer>
#include <optional>
#include <utility>

namespace {
// An invalid date gives an empty text.
QString dataHora(const QDateTime& quando) {
    return quando.isValid() ? quando.toString(QStringLiteral("dd/MM/yyyy HH:mm")) : QString();
}
}  // namespace

CodigosNaoEncontradosController::CodigosNaoEncontradosController(
    std::shared_ptr<ICodigoNaoEncontradoRepositoryLocal> repositorio,
    std::shared_ptr<IDialogs> dialogs, QObject* parent)
    : QObject(parent), m_repositorio(std::move(repositorio)), m_dialogs(std::move(dialogs)) {}

QString CodigosNaoEncontradosController::vezes(int quantidade) {
    return quantidade == 1 ? QStringLiteral("1 vez") : QStringLiteral("%1 vezes").arg(quantidade);
}

QString CodigosNaoEncontradosController::textoTotal(int codigos, int consultas) {
    const QString c =
        codigos == 1 ? QStringLiteral("1 código") : QStringLiteral("%1 códigos").arg(codigos);
    const QString q = consultas == 1 ? QStringLiteral("1 consulta")
                                     : QStringLiteral("%1 consultas").arg(consultas);
    return QStringLiteral("Total: %1 em %2").arg(c, q);
}

QString CodigosNaoEncontradosController::total() const {
    // An empty list says so in one sentence of its own; "Total: 0 códigos em 0 consultas"
    // beside it would only repeat it.
    return totalCodigos() == 0 ? QString() : textoTotal(totalCodigos(), m_totalConsultas);
}

// A failed read sets only the error text: the rows and totals of the last good read stay as they
// were.
QCoro::Task<> CodigosNaoEncontradosController::iniciarAsync() {
    QPointer self(this);
    const auto repositorio = m_repositorio;
    setCarregando(true);
    QList<CodigoNaoEncontradoModel> lista;
    QString falha;
    try {
        lista = repositorio->listar();
    } catch (const std::exception& e) {
        falha = exceptionText(e);
    }
    // setCarregando emitted a signal before the read, and a handler may have destroyed the
    // controller, so members are touched only after this check.
    if (!self)
        co_return;
    setCarregando(false);
    if (!falha.isEmpty()) {
        setErro(QStringLiteral("Não foi possível ler a lista: ") + falha);
        co_return;
    }
    setErro(QString());
    QVariantList codigos;
    int consultas = 0;
    int etiquetas = 0;
    for (const CodigoNaoEncontradoModel& c : lista) {
        // Adds up the lookups, not the codes: three codes with quantities 4, 2 and 1 give 7, shown
        // as "Total: 3 códigos em 7 consultas".
        consultas += c.quantidade;
        const bool etiqueta = EtiquetaBalanca::pareceEtiqueta(c.codigo);
        etiquetas += etiqueta ? 1 : 0;
        codigos << QVariantMap{
            {QStringLiteral("codigo"), c.codigo},
            {QStringLiteral("nota"),
             etiqueta ? QStringLiteral("parece etiqueta de balança") : QString()},
            {QStringLiteral("quantidade"), c.quantidade},
            {QStringLiteral("vezes"), vezes(c.quantidade)},
            {QStringLiteral("primeiraVez"), dataHora(c.primeiraVez)},
            {QStringLiteral("ultimaVez"), dataHora(c.ultimaVez)}};
    }
    // The three members are set before the signal, because totalCodigos, totalConsultas and total
    // are all read again on it and must agree.
    m_codigos = codigos;
    m_totalConsultas = consultas;
    m_etiquetas = etiquetas;
    Q_EMIT codigosChanged();
}

QCoro::Task<> CodigosNaoEncontradosController::limparAsync() {
    QPointer self(this);
    // Local copies of the shared pointers keep both objects alive while the dialog is open, even
    // if the controller goes away.
    const auto dialogs = m_dialogs;
    const auto repositorio = m_repositorio;
    const bool confirmado = co_await dialogs->confirm(
        QStringLiteral("Deseja mesmo limpar a lista de códigos não encontrados?"),
        QStringLiteral("LIMPAR"));
    if (!confirmado || !self)
        co_return;
    // The failure is carried out of the handler because C++ does not allow co_await inside a catch
    // block.
    std::optional<Falha> falha;
    try {
        repositorio->limpar();
    } catch (const std::exception& e) {
        falha =
            Falha{QStringLiteral("Erro ao limpar a lista: ") + exceptionText(e), exceptionStack(e)};
    }
    // The list is read again after a failed clear too, so the screen shows what is really stored
    // before the error dialog opens.
    if (self)
        co_await iniciarAsync();
    if (falha) {
        // If the controller is gone the failure is still reported, with a closed dialog handle in
        // place of the screen's own.
        QCoro::Task<> aviso = mostrarFalha(
            dialogs, *falha, self ? self->m_dialogo.proximo() : DialogoDaTela::fechado());
        co_await std::move(aviso);
    }
}

void CodigosNaoEncontradosController::iniciar() {
    spawn(iniciarAsync());
}

void CodigosNaoEncontradosController::limpar() {
    spawn(limparAsync());
}

void CodigosNaoEncontradosController::setErro(const QString& v) {
    if (m_erro == v)
        return;
    m_erro = v;
    Q_EMIT erroChanged();
}

void CodigosNaoEncontradosController::setCarregando(bool v) {
    if (m_carregando == v)
        return;
    m_carregando = v;
    Q_EMIT carregandoChanged();
}

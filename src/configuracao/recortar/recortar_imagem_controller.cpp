/*
 * Prepares a preview of the chosen picture, cuts the selected area and stores the result as a
 * banner. Loading keeps the original bytes beside the reduced preview, and the cut works on those
 * bytes, so the banner does not lose detail to the preview. A picture must have finished loading
 * before it can be cut. After each wait the coroutines check a QPointer to the controller, since
 * the screen may have closed meanwhile.
 */
#include "configuracao/recortar/recortar_imagem_controller.h"

#include "configuracao/recortar/recorte_imagem.h"
#include "core/async.h"
#include "core/exception.h"

#include <QCoroFuture>
#include <QDebug>
#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>
#include <optional>
#include <utility>

RecortarImagemController::RecortarImagemController(std::shared_ptr<IImagemService> service,
                                                   std::shared_ptr<INavigator> navigator,
                                                   std::shared_ptr<IDialogs> dialogs,
                                                   QObject* parent)
    : QObject(parent),
      m_service(std::move(service)),
      m_navigator(std::move(navigator)),
      m_dialogs(std::move(dialogs)),
      m_imagem(ImagemStoreFactory::novo(this)) {}

QRectF RecortarImagemController::areaInicial() const {
    return RecorteImagem::areaInicial(m_tamanhoOriginal, proporcao());
}

void RecortarImagemController::setTela(const QSizeF& v) {
    if (m_tela == v)
        return;
    m_tela = v;
    Q_EMIT proporcaoChanged();
}

double RecortarImagemController::proporcao() const {
    return RecorteImagem::formaDoBanner(m_tela);
}

void RecortarImagemController::setSalvando(bool v) {
    if (m_salvando == v)
        return;
    m_salvando = v;
    Q_EMIT salvandoChanged();
}

// Copies the stored base and path back into m_imagem, so the object handed to the previous screen
// describes the saved banner. On failure the busy flag is dropped and the exception passed on to
// the caller.
QCoro::Task<> RecortarImagemController::save() {
    QPointer self(this);
    setSalvando(true);
    try {
        const ImagemModel salvo = m_service->saveOrUpdate(m_imagem->toModel());
        if (!self)
            co_return;
        m_imagem->setBase(salvo.base);
        m_imagem->setArquivo(salvo.imagePath);
    } catch (...) {
        if (self)
            setSalvando(false);
        throw;
    }
    setSalvando(false);
}

void RecortarImagemController::carregar(const QByteArray& bytes) {
    spawn(carregarAsync(bytes));
}

QCoro::Task<> RecortarImagemController::carregarAsync(QByteArray bytes) {
    QPointer self(this);
    // Kept for the later cut. The old preview stays in m_previa until the new one is ready, so
    // m_preparando is what tells that it is out of date.
    m_bytes = bytes;
    m_preparando = true;
    m_erroImagem.clear();
    Q_EMIT previaChanged();
    // The worker gets its own copy of the arguments and touches no member, so the controller may
    // be destroyed while it decodes.
    RecorteImagem::Previa previa =
        co_await QtConcurrent::run(&RecorteImagem::decodificarPrevia, bytes, maiorLadoPrevia);
    if (!self)
        co_return;
    m_preparando = false;
    m_previa = std::move(previa.imagem);
    m_tamanhoOriginal = previa.tamanhoOriginal;
    m_erroImagem = previa.erro;
    Q_EMIT previaChanged();
}

void RecortarImagemController::cortarESalvar(const QRectF& area) {
    // One cut per opening: the button stays busy for good after the first press.
    if (m_isLoading)
        return;
    m_isLoading = true;
    Q_EMIT isLoadingChanged();
    spawn(cortarESalvarAsync(area));
}

QCoro::Task<> RecortarImagemController::cortarESalvarAsync(QRectF area) {
    QPointer self(this);
    const auto dialogs = m_dialogs;
    std::optional<Falha> falha;
    try {
        // Refuses a cut while the picture is still being decoded or when decoding gave no preview;
        // the throw ends in the error dialog below.
        if (m_preparando || m_previa.isNull())
            throw Exception(QStringLiteral("Falha ao cortar a imagem"));
        // The bytes and the proportion are taken here, before the worker starts, so a window
        // resized during the cut does not affect it.
        const RecorteImagem::Corte corte =
            co_await QtConcurrent::run(&RecorteImagem::cortar, m_bytes, area, proporcao());
        if (!self)
            co_return;
        if (!corte.erro.isEmpty()) {
            // The technical cause goes to the log, while the dialog shows only the general
            // message.
            qWarning().noquote() << "Corte da imagem falhou:" << corte.erro;
            throw Exception(QStringLiteral("Falha ao cortar a imagem"));
        }
        m_imagem->setBytes(corte.bytes);
        co_await save();
        if (!self)
            co_return;
        // Closes the screen with the saved picture as its result, passed as a QObject pointer. It
        // is reached only after save() succeeded.
        m_navigator->fechar(QVariant::fromValue<QObject*>(m_imagem));
    } catch (const std::exception& e) {
        falha = Falha::de(e);
    }
    // The screen stays with a busy button: only "Cancelar" leaves it now.
    if (falha) {
        QCoro::Task<> aviso = mostrarFalha(
            dialogs, *falha, self ? self->m_dialogo.proximo() : DialogoDaTela::fechado());
        co_await std::move(aviso);
    }
}

void RecortarImagemController::cancelar() {
    spawn(cancelarAsync());
}

// Does not look at m_isLoading, so leaving stays possible during a cut or after a failed one.
// Closing passes no result, unlike a finished cut.
QCoro::Task<> RecortarImagemController::cancelarAsync() {
    QPointer self(this);
    const auto navigator = m_navigator;
    const bool confirmado = co_await m_dialogs->confirm(
        QStringLiteral("Deseja cancelar a operação?"), QStringLiteral("CANCELAR"));
    // The screen may have closed by itself while the question was open, for instance when a cut
    // finished; closing again could then hit another screen.
    if (self && confirmado)
        navigator->fechar();
}

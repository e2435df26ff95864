#pragma once

#include "app/platform/tela.h"
#include "core/testador_conexao.h"

#include <QtQml/qqmlregistration.h>
#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QTimer>
#include <functional>
#include <memory>

class INavigator;
class IServidorConfigDialog;
class IVinculacaoService;
class VinculacaoStore;
struct VinculacaoModel;

// The first screen's logic: fades the logo in, turns full screen on, keeps the display
// awake, checks a store server when the pairing names one, and then opens the
// price-check screen.
class SplashController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by SplashModule")
    Q_PROPERTY(qreal opacity READ opacity NOTIFY opacityChanged)
public:
    static constexpr int atrasoTelaCheiaMs = 300;
    static constexpr int atrasoLogoMs = 500;
    static constexpr int esperaHomeMs = 2000;

    SplashController(std::shared_ptr<IVinculacaoService> vinculacaoService,
                     std::shared_ptr<INavigator> navigator, std::shared_ptr<ITela> tela,
                     TestadorConexao testador,
                     std::shared_ptr<IServidorConfigDialog> servidorConfig,
                     QObject* parent = nullptr);
    ~SplashController() override;

    qreal opacity() const { return m_opacity; }

    // Starts the start-up work without waiting; context is any item of the window.
    Q_INVOKABLE void carregar(QQuickItem* context);
    // 500 ms from now the logo starts to fade in.
    Q_INVOKABLE void fadeInLogo();

    // The awaitable form of load: returns once the timer to "/home/" has been started.
    // A failing pairing read passes on (the splash then stays).
    QCoro::Task<> carregarAsync(QPointer<QQuickItem> context);

Q_SIGNALS:
    void opacityChanged();

private:
    void setOpacity(qreal value);
    QCoro::Task<> verificarServidor(VinculacaoModel vinculacao);

    std::shared_ptr<IVinculacaoService> m_vinculacaoService;
    std::shared_ptr<INavigator> m_navigator;
    std::shared_ptr<ITela> m_tela;
    TestadorConexao m_testador;
    std::shared_ptr<IServidorConfigDialog> m_servidorConfig;
    qreal m_opacity = 0;
    QTimer m_paraHome;
};

#pragma once

#include "app/platform/tela.h"
#include "core/records.h"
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
class IVinculacaoService;
class VinculacaoStore;
struct VinculacaoModel;

// The first screen's logic: fades the logo in, turns full screen on, keeps the display
// awake, checks a store server when the pairing names one, and then opens the
// price-check screen. A store server that does not answer is tried again on its own until
// it does (a store whose server came up after the kiosk needs nobody); a new address is
// only ever asked for behind the settings password.
class SplashController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the kiosk")
    Q_PROPERTY(qreal opacity READ opacity NOTIFY opacityChanged)
    // The stored server did not answer: the splash says so and keeps trying.
    Q_PROPERTY(bool aguardandoServidor READ aguardandoServidor NOTIFY aguardandoServidorChanged)
    Q_PROPERTY(QString mensagemServidor READ mensagemServidor NOTIFY aguardandoServidorChanged)
    // Why the last try failed, on one line, for the staff.
    Q_PROPERTY(QString causaServidor READ causaServidor NOTIFY aguardandoServidorChanged)
public:
    static constexpr int atrasoTelaCheiaMs = 300;
    static constexpr int atrasoLogoMs = 500;
    static constexpr int esperaHomeMs = 2000;

    SplashController(std::shared_ptr<IVinculacaoService> vinculacaoService,
                     std::shared_ptr<INavigator> navigator, std::shared_ptr<ITela> tela,
                     TestadorConexao testador, QObject* parent = nullptr);
    ~SplashController() override;

    qreal opacity() const { return m_opacity; }
    bool aguardandoServidor() const { return m_aguardandoServidor; }
    QString mensagemServidor() const { return m_mensagemServidor; }
    QString causaServidor() const { return m_causaServidor; }
    // Waits between tries of a server that does not answer; the last one repeats.
    void definirEsperasMs(QList<int> esperas) { m_esperasMs = std::move(esperas); }

    // Starts the start-up work without waiting; context is any item of the window.
    Q_INVOKABLE void carregar(QQuickItem* context);
    // 500 ms from now the logo starts to fade in.
    Q_INVOKABLE void fadeInLogo();
    // "Reconfigurar servidor" while waiting: the settings password screen, whose proven
    // password leads to the address dialog.
    Q_INVOKABLE void reconfigurar();

    // The awaitable form of load: returns once the timer to "/home/" has been started.
    // A failing pairing read passes on (the splash then stays).
    QCoro::Task<> carregarAsync(QPointer<QQuickItem> context);

Q_SIGNALS:
    void opacityChanged();
    void aguardandoServidorChanged();

private:
    void setOpacity(qreal value);
    // One test of the stored server; on failure the next one is timed by m_novaTentativa.
    QCoro::Task<> tentarServidor();

    std::shared_ptr<IVinculacaoService> m_vinculacaoService;
    std::shared_ptr<INavigator> m_navigator;
    std::shared_ptr<ITela> m_tela;
    TestadorConexao m_testador;
    qreal m_opacity = 0;
    bool m_aguardandoServidor = false;
    QString m_mensagemServidor;
    QString m_causaServidor;
    QList<int> m_esperasMs{2000, 4000, 8000, 15000, 30000};
    QTimer m_paraHome;
    QTimer m_novaTentativa;
    int m_tentativa = 0;
    VinculacaoModel m_vinculacaoEmEspera;
};

"""The flows a shopper and the store's staff go through, each with its way back: after
every dialog, return and time-out the next scan must still work.

    python3 flows.py FLOW --kiosk path/to/tarvio
"""

import hashlib
import os
import shutil
import sqlite3
import subprocess
import sys
import time
from urllib.parse import unquote

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from harness import (Failure, HttpFake, PairingFake, count_named, find_named,  # noqa: E402
                     focus_page, has_text, log, main, top_page)

DEMO_DOCUMENT = "11222333000181"
STORE_DOCUMENT = "11444777000161"
ALFA_DOCUMENT = "12ABC34501DE35"
HOME = "/home/"
SENHA = "/home/autenticacao/"
MENU_CUSTOMIZACAO = "/home/autenticacao/configuracao/customizacao/"
CROP = "/home/autenticacao/configuracao/customizacao/crop/"
NAO_ENCONTRADOS = "/home/autenticacao/configuracao/codigosNaoEncontrados/"
PAREAMENTO = "/vinculacao/"

PRODUTOS = {
    "7891000100103": {"descricao": "Café Torrado 500 g", "unidade": "UN", "preco": 21.9},
    "7891000000001": {"descricao": "Feijão Carioca 1 kg", "unidade": "KG", "preco": 8.49},
}


def expect_scan(k, code, text, timeout=20):
    """Scans and waits for the product (or the notice) on the price-check screen."""
    k.wait_top(HOME)
    k.scan(code)
    return k.wait_text(text, timeout=timeout, page=HOME)


def back_to_idle(k):
    k.wait_text("PASSE O PRODUTO", timeout=20, page=HOME)


def pair_demo(k):
    k.wait_top(PAREAMENTO, timeout=60)
    k.type(DEMO_DOCUMENT)
    k.key("Return")
    k.wait_top(HOME, timeout=40)
    back_to_idle(k)


def open_password_screen(k):
    k.wait_top(HOME)
    k.long_press()
    return k.wait_top(SENHA)


def cloud_fake(ctx):
    """The cloud ERP's API on a server of the store: products, the settings password
    ("1234") and the pairing check."""
    api = HttpFake()
    ctx.closers.insert(0, api.stop)

    def produto(req):
        code = req["path"].rsplit("/", 1)[-1]
        p = PRODUTOS.get(code)
        if not p:
            return 204, b""
        return 200, dict(p, codigoBarra=code)

    def senha(req):
        return (200, {}) if api.senha_ok else (401, {})

    api.senha_ok = True
    api.routes[("GET", "/api/v1/Ombrel/")] = produto
    api.routes[("POST", "/api/v1/OmbrelConfig/senha")] = senha
    api.routes[("POST", "/api/v1/OmbrelVinculacao/validar")] = lambda r: (200, {})
    api.routes[("GET", "/")] = lambda r: (200, b"")
    return api


def pairing_data(aplicativo, host, porta, servidor_local=False):
    return {
        "IdVinculacaoAplicativo": "acc-42",
        "CpfCnpj": STORE_DOCUMENT,
        "NomeEmpresa": "Mercado Aceitação",
        "IdCliente": 77,
        "Aplicativo": aplicativo,
        "Host": host,
        "Porta": str(porta),
        "Detalhes": {"NomeAplicativo": "Caixa 1", "ServidorLocal": servidor_local},
    }


def pair_through_service(ctx, k, pairing, dados, first_refused=False):
    k.wait_top(PAREAMENTO, timeout=60)
    k.type(STORE_DOCUMENT)
    if first_refused:
        # The service drops the first connection: the error dialog, then Enter again
        # from the same field must ask once more.
        pairing.refuse = 1
        k.key("Return")
        k.wait(lambda s: find_named(s, "ok") is not None, "the pairing error dialog")
        k.wait_text("Erro ao buscar código", page="overlay")
        k.click_named("ok")
        k.wait_top(PAREAMENTO)
    k.key("Return")
    k.wait_text(pairing.codigo, page=PAREAMENTO)
    pairing.push_pairing(dados)
    k.wait_top(HOME, timeout=40)
    back_to_idle(k)


def covers_screen(s):
    w = s["window"]
    return (w["visibility"] == "fullscreen" and w.get("x") == 0 and w.get("y") == 0
            and w["width"] == w.get("screenWidth") and w["height"] == w.get("screenHeight"))


# ---------------------------------------------------------------- flows

def flow_demo(ctx):
    """Pairs with the demonstration catalogue, scans found and not found, F11 both ways,
    and the password screen opened by long press and left by its back button."""
    k = ctx.kiosk().start()
    pair_demo(k)
    k.wait(covers_screen, "full screen after the splash, covering the screen")
    k.wait_text("PASSE O PRODUTO", page=HOME)
    expect_scan(k, "1", "Arroz Branco Tipo 1")
    k.screenshot("produto")
    expect_scan(k, "9", "PRODUTO NÃO ENCONTRADO")
    back_to_idle(k)
    # F11 leaves full screen, F11 enters it again (and says how to leave), with or
    # without a window manager on the display.
    k.key("F11")
    k.wait(lambda s: s["window"]["visibility"] != "fullscreen" and not covers_screen(s),
           "F11 to leave full screen")
    k.key("F11")
    k.wait(covers_screen, "F11 to enter full screen")
    k.wait_text("Pressione F11 para sair do modo tela cheia")
    expect_scan(k, "2", "Café Tradicional 500g")

    for _ in range(3):
        # Way in and way back, three times: every push must land on top.
        open_password_screen(k)
        k.click_named("botaoVoltar")
        k.wait_top(HOME)
    expect_scan(k, "3", "Arroz Branco 5kg")


def flow_resolution_change(ctx):
    """The monitor's resolution changes under the running kiosk, smaller and then larger:
    each time the window covers the new screen, the prompt shows and the next scan works."""
    k = ctx.kiosk().start()
    pair_demo(k)
    k.wait(covers_screen, "full screen after the splash, covering the screen")
    for (largura, altura), (codigo, descricao) in (((800, 600), ("1", "Arroz Branco Tipo 1")),
                                                   ((1280, 1024),
                                                    ("2", "Café Tradicional 500g"))):
        ctx.display.resize(largura, altura)
        k.wait(lambda s: (s["window"].get("screenWidth"), s["window"].get("screenHeight"))
               == (largura, altura) and covers_screen(s),
               "the window to cover the new %dx%d screen" % (largura, altura))
        back_to_idle(k)
        k.screenshot("resolucao-%dx%d" % (largura, altura))
        expect_scan(k, codigo, descricao)


def flow_password_timeout(ctx):
    """The password screen gives up after its time-out; the next long press opens it on
    top again, and digits typed on the keyboard reach it (the demonstration source
    accepts any password)."""
    k = ctx.kiosk().start()
    pair_demo(k)
    open_password_screen(k)
    k.wait_top(HOME, timeout=30)
    expect_scan(k, "1", "Arroz Branco Tipo 1")
    back_to_idle(k)
    open_password_screen(k)
    k.type("4321")
    k.wait_top(MENU_CUSTOMIZACAO, timeout=20)
    k.wait_text("Cores")
    k.screenshot("configuracoes")
    # The rail's first entry: a compact rail (1200 px or less) shows no label.
    k.click_named("entrada0")
    k.wait_top(HOME)
    expect_scan(k, "2", "Café Tradicional 500g")


def flow_cloud(ctx):
    """Pairs through the pairing service with the cloud ERP on a server of the store;
    lookups found and not found; the server goes down (error dialog, closed by OK), comes
    back and the next scan reaches it; F11 after a dialog; the settings password by
    keyboard and by keypad, right and wrong, with the way back each time."""
    api = cloud_fake(ctx)
    pairing = PairingFake()
    ctx.closers.insert(0, pairing.close)
    k = ctx.kiosk(TARVIO_PAIRING_URL=pairing.url, TARVIO_PAIRING_KEY="acc-key",
                  TARVIO_CLOUD_API_URL="http://127.0.0.1:9/api",
                  TARVIO_CLOUD_API_KEY="0" * 64,
                  TARVIO_AES_KEY="k" * 32, TARVIO_AES_IV="v" * 16).start()
    pair_through_service(ctx, k, pairing, pairing_data(2, "127.0.0.1", api.port, True),
                         first_refused=True)
    if not pairing.paths or "/gerar-codigo/" + STORE_DOCUMENT not in pairing.paths[0]:
        raise Failure("pairing request path: %s" % pairing.paths)

    expect_scan(k, "7891000100103", "Café Torrado 500 g")
    expect_scan(k, "7890000000000", "PRODUTO NÃO ENCONTRADO")
    back_to_idle(k)

    # Pictures named by address: one on the store's own server is fetched and shown; a
    # file of the kiosk's disk is never read ("Imagem indisponível"); the next scan works.
    import base64
    foto = base64.b64decode(product_picture())
    # Before the catch-all "/" route.
    api.routes = {("GET", "/fotos/"): lambda r: (200, foto), **api.routes}
    PRODUTOS["7891000200001"] = {
        "descricao": "Arroz Parboilizado 5 kg", "unidade": "UN", "preco": 27.9,
        "urlImagemPrincipal": "http://127.0.0.1:%d/fotos/arroz.png" % api.port}
    PRODUTOS["7891000200002"] = {
        "descricao": "Óleo de Soja 900 ml", "unidade": "UN", "preco": 7.49,
        "urlImagemPrincipal": "file:///etc/hostname"}
    expect_scan(k, "7891000200001", "Arroz Parboilizado 5 kg")
    k.wait(lambda s: find_named(s, "foto") is not None, "the picture from the store server")
    k.screenshot("foto-do-servidor")
    expect_scan(k, "7891000200002", "Óleo de Soja 900 ml")
    k.wait_text("Imagem indisponível")
    k.screenshot("foto-recusada")
    expect_scan(k, "7891000000001", "Feijão Carioca 1 kg")
    back_to_idle(k)

    # The store's server goes down: the lookup fails into the error dialog.
    api.stop()
    k.scan("7891000000001")
    k.wait(lambda s: find_named(s, "ok") is not None, "the error dialog")
    k.screenshot("erro-servidor")
    k.click_named("ok")
    k.wait(lambda s: not s["popups"], "the error dialog to close")
    api.start()
    before = api.count("GET", "/api/v1/Ombrel/")
    expect_scan(k, "7891000000001", "Feijão Carioca 1 kg")
    if api.count("GET", "/api/v1/Ombrel/") != before + 1:
        raise Failure("the scan after the dialog did not reach the API exactly once")
    back_to_idle(k)

    # F11 still works after a dialog.
    api.stop()
    k.scan("7891000000001")
    k.wait(lambda s: find_named(s, "ok") is not None, "the error dialog")
    k.key("Escape")
    k.wait(lambda s: not s["popups"], "Escape to close the error dialog")
    api.start()
    visibility = k.state()["window"]["visibility"]
    k.key("F11")
    k.wait(lambda s: s["window"]["visibility"] != visibility, "F11 after a dialog")
    k.key("F11")
    k.wait(lambda s: s["window"]["visibility"] == visibility, "F11 back")

    # Settings: the local server check runs first, then the password screen on top.
    open_password_screen(k)
    k.screenshot("senha")
    api.senha_ok = False
    k.type("1111")
    k.wait_text("Senha inválida", page=SENHA)
    k.wait_top(SENHA)
    # The screen gives up 15 s after it opens, typing or not: the keypad gets a screen of
    # its own, so a slow machine cannot run the clock out between the two passwords.
    k.click_named("botaoVoltar")
    k.wait_top(HOME)
    open_password_screen(k)
    # The keypad, by mouse.
    api.senha_ok = True
    for d in "1234":
        k.click_named("tecla" + d)
    k.wait_top(MENU_CUSTOMIZACAO)
    k.click_text("Voltar")
    k.wait_top(HOME)
    expect_scan(k, "7891000100103", "Café Torrado 500 g")
    back_to_idle(k)
    open_password_screen(k)
    k.type("1234")
    k.wait_top(MENU_CUSTOMIZACAO)
    k.click_text("Voltar")
    expect_scan(k, "7891000000001", "Feijão Carioca 1 kg")


def flow_cnpj_gs1(ctx):
    """A store registered with an alphanumeric CNPJ pairs with the cloud ERP: typed in
    lower case, the document shows and travels in upper case. GS1 2D codes typed by a
    keyboard-mode scanner, in parentheses and raw with the group separator (Ctrl+]), find
    the product by their GTIN and show the pack's batch and expiry."""
    api = cloud_fake(ctx)
    pairing = PairingFake()
    ctx.closers.insert(0, pairing.close)
    k = ctx.kiosk(TARVIO_PAIRING_URL=pairing.url, TARVIO_PAIRING_KEY="acc-key",
                  TARVIO_CLOUD_API_URL="http://127.0.0.1:9/api",
                  TARVIO_CLOUD_API_KEY="0" * 64,
                  TARVIO_AES_KEY="k" * 32, TARVIO_AES_IV="v" * 16).start()
    k.wait_top(PAREAMENTO, timeout=60)
    k.type(ALFA_DOCUMENT.lower())
    k.wait_text("12.ABC.345/01DE-35", page=PAREAMENTO)
    k.screenshot("pareamento-cnpj-alfanumerico")
    k.key("Return")
    k.wait_text(pairing.codigo, page=PAREAMENTO)
    if not pairing.paths or "/gerar-codigo/" + ALFA_DOCUMENT + "?" not in pairing.paths[0]:
        raise Failure("pairing request path: %s" % pairing.paths)
    dados = pairing_data(2, "127.0.0.1", api.port, True)
    dados["CpfCnpj"] = "12.ABC.345/01DE-35"
    pairing.push_pairing(dados)
    k.wait_top(HOME, timeout=40)
    back_to_idle(k)

    # Not found as scanned, then found by the GTIN of AI (01).
    before = api.count("GET", "/api/v1/Ombrel/")
    expect_scan(k, "(01)07891000100103(17)271231(10)L23", "Café Torrado 500 g")
    k.wait_text("Lote: L23", page=HOME)
    k.wait_text("Validade: 31/12/2027", page=HOME)
    asked = [r for r in api.requests if r["path"].startswith("/api/v1/Ombrel/")][before:]
    if [unquote(r["path"].rsplit("/", 1)[-1]) for r in asked] != [
            "(01)07891000100103(17)271231(10)L23", "7891000100103"]:
        raise Failure("lookups of the parentheses form: %s" % [r["path"] for r in asked])
    if {r["headers"].get("CPFCNPJ") for r in asked} != {ALFA_DOCUMENT}:
        raise Failure("CPFCNPJ header: %s" % [r["headers"] for r in asked])
    back_to_idle(k)

    # Raw, with the group separator: only the GTIN can be asked for.
    before = api.count("GET", "/api/v1/Ombrel/")
    k.wait_top(HOME)
    k.type("]d2010789100010010310L7")
    k.key("ctrl+bracketright")
    k.type("17280200")
    k.key("Return")
    k.wait_text("Lote: L7", timeout=20, page=HOME)
    k.wait_text("Validade: 29/02/2028", page=HOME)
    k.screenshot("produto-gs1")
    if api.count("GET", "/api/v1/Ombrel/7891000100103") != 2 or \
            api.count("GET", "/api/v1/Ombrel/") != before + 1:
        raise Failure("a raw GS1 code must be asked for by its GTIN only")
    back_to_idle(k)
    # An ordinary barcode afterwards: no batch line left over.
    expect_scan(k, "7891000000001", "Feijão Carioca 1 kg")
    k.wait(lambda s: not has_text(s, "Lote:") and not has_text(s, "Validade:"),
           "no batch or expiry for a plain barcode")


def banner_above_prompt(s):
    carrossel, barra = find_named(s, "carousel"), find_named(s, "barra")
    frente = find_named(s, "bannerA")
    return (carrossel is not None and barra is not None and frente is not None
            and carrossel["w"] == s["window"]["width"] and carrossel["h"] >= barra["h"]
            and carrossel["y"] >= 0 and carrossel["y"] + carrossel["h"] <= barra["y"] + 1
            and frente["x"] == carrossel["x"] and frente["h"] == carrossel["h"])


def is_banner_blue(rgb):
    """The top of the banner's gradient, #2255cc, give or take the scaling; not the bar's
    #4237b3 nor a grey placeholder."""
    r, g, b = rgb
    return b > 170 and g > r + 25 and b > g + 60


def flow_banner(ctx):
    """Staff add a banner through the file dialog, crop it, and go back; the banner shows
    above the prompt and the next scan works."""
    k = ctx.kiosk()
    pictures = os.path.join(k.env["HOME"], "Pictures")
    os.makedirs(pictures, exist_ok=True)
    subprocess.run(["convert", "-size", "1600x900", "gradient:#2255cc-#ffcc00",
                    os.path.join(pictures, "oferta.png")], check=True)
    k.start()
    pair_demo(k)
    open_password_screen(k)
    k.type("0000")
    k.wait_top(MENU_CUSTOMIZACAO)
    k.click_named("botaoAdicionar")
    k.click_text("oferta.png", timeout=20)
    k.key("Return")
    k.wait_top(CROP, timeout=20)
    k.screenshot("recorte")
    # The cut is offered once the picture is on screen (a busy PC takes a while to read it).
    k.wait(lambda s: (find_named(s, "botaoCortar") or {}).get("enabled"),
           "the cut button enabled", timeout=20)
    k.click_named("botaoCortar")
    k.wait_top(MENU_CUSTOMIZACAO, timeout=20)
    k.wait(lambda s: find_named(s, "botaoDeletar") is not None or
           sum(1 for n in s["named"] if n["name"] == "grade") > 0, "the banner tile")
    # The rail's first entry: a compact rail (1200 px or less) shows no label.
    k.click_named("entrada0")
    k.wait_top(HOME)
    back_to_idle(k)
    # The one banner stands still above the prompt, across the window, and is drawn: the
    # picture's blue top is on screen, not the bar's or the page's colour.
    k.wait(banner_above_prompt, "the banner above the prompt")
    carrossel = find_named(k.state(), "carousel")
    k.wait(lambda s: is_banner_blue(ctx.display.pixel(carrossel["x"] + carrossel["w"] // 2,
                                                     carrossel["y"] + 4)),
           "the banner's picture on screen")
    k.screenshot("banner")
    expect_scan(k, "1", "Arroz Branco Tipo 1")


# Descriptions of 10, 45, 80 and 120 characters, as ERPs hold them.
DESCRICOES = [
    "Açúcar 1kg",
    "Biscoito Recheado Chocolate Tradicional 140 g",
    "Sabão Líquido para Roupas Concentrado Lavagem Perfeita Flores Brancas Refil 5 LT",
    "Kit Escolar Caderno Universitário Capa Dura 10 Matérias 200 Folhas Pautadas com Espiral "
    "Reforçado e Divisórias Coloridas",
]


def product_picture():
    """A product photo as the cloud API sends it: PNG bytes in Base64."""
    import base64
    import tempfile
    with tempfile.NamedTemporaryFile(suffix=".png") as f:
        subprocess.run(["convert", "-size", "800x600", "plasma:fractal", f.name], check=True)
        return base64.b64encode(f.read()).decode()


def check_price_box(s, what):
    """The price is what the shopper came for: its box keeps at least half the panel's
    height and holds the price; the description stays above it, inside the panel."""
    painel, caixa = find_named(s, "painel"), find_named(s, "caixaPreco")
    preco, descricao = find_named(s, "preco"), find_named(s, "descricao")
    if not (painel and caixa and preco and descricao):
        raise Failure("%s: the product view's parts are not all on screen" % what)
    if caixa["h"] < painel["h"] / 2 - 1:
        raise Failure("%s: price box %d px high in a panel of %d px" % (what, caixa["h"],
                                                                        painel["h"]))
    if preco["y"] + preco["h"] > painel["y"] + painel["h"] + 1 or \
            preco["x"] + preco["w"] > painel["x"] + painel["w"] + 1:
        raise Failure("%s: the price runs out of its panel: %s in %s" % (what, preco, painel))
    if descricao["y"] < painel["y"] - 1 or descricao["y"] + descricao["h"] > caixa["y"] + 1:
        raise Failure("%s: the description is not between the panel's top and the price: "
                      "%s, price box %s" % (what, descricao, caixa))
    if find_named(s, "toast") is not None:
        raise Failure("%s: a notice covers the product" % what)


def flow_long_descriptions(ctx):
    """Descriptions of 10 to 120 characters, with and without a picture: the price keeps
    at least half its panel, the description stays above it, and no notice covers the
    product (the F11 notice of the opening screen ends when the first product shows)."""
    api = cloud_fake(ctx)
    foto = product_picture()
    for i, descricao in enumerate(DESCRICOES):
        PRODUTOS["78900001000%d" % i] = {"descricao": descricao, "unidade": "UN",
                                         "preco": 1234.56}
        PRODUTOS["78900002000%d" % i] = {"descricao": descricao, "unidade": "KG",
                                         "preco": 24.75, "bytesImagemPrincipal": foto}
    pairing = PairingFake()
    ctx.closers.insert(0, pairing.close)
    k = ctx.kiosk(TARVIO_PAIRING_URL=pairing.url, TARVIO_PAIRING_KEY="acc-key",
                  TARVIO_CLOUD_API_URL="http://127.0.0.1:9/api",
                  TARVIO_CLOUD_API_KEY="0" * 64,
                  TARVIO_AES_KEY="k" * 32, TARVIO_AES_IV="v" * 16).start()
    pair_through_service(ctx, k, pairing, pairing_data(2, "127.0.0.1", api.port, True))
    # The screen has just opened: its F11 notice is usually still up when the first scan
    # comes (check_price_box then sees it end as the product shows).
    log("F11 notice up before the first scan:", find_named(k.state(), "toast") is not None)
    for prefixo, com_foto in (("78900001000", "no picture"), ("78900002000", "picture")):
        for i, descricao in enumerate(DESCRICOES):
            code = prefixo + str(i)
            what = "%d characters, %s" % (len(descricao), com_foto)
            s = expect_scan(k, code, descricao)
            if com_foto == "picture":
                s = k.wait(lambda s: find_named(s, "foto") is not None, "the picture")
            check_price_box(s, what)
            k.screenshot("produto-%d-%s" % (len(descricao), com_foto.replace(" ", "-")))
    back_to_idle(k)
    expect_scan(k, "7891000100103", "Café Torrado 500 g")


def start_postgres():
    """A PostgreSQL cluster of the acceptance suite's own (private port and data
    directory), so the unit tests' tables never meet these; scripts/test.sh stops it."""
    source = os.environ.get("TARVIO_SOURCE_DIR",
                            os.path.dirname(os.path.dirname(os.path.dirname(
                                os.path.abspath(__file__)))))
    env = dict(os.environ, TARVIO_TEST_PG_PORT=os.environ.get("TARVIO_ACC_PG_PORT", "55434"),
               TARVIO_TEST_PG_DATA=os.environ.get("TARVIO_ACC_PG_DATA",
                                                  "/tmp/tarvio-pg-acc-%d" % os.getuid()))
    out = subprocess.run(["bash", "-c", "source scripts/pg.sh && pg_start && env -0"],
                         cwd=source, env=env, check=True, capture_output=True).stdout
    for entry in out.split(b"\0"):
        name, _, value = entry.decode().partition("=")
        if name.startswith("TARVIO_TEST_PG_"):
            PG[name] = value


PG = {}


def psql(sql):
    pg = PG
    subprocess.run([os.path.join(pg["TARVIO_TEST_PG_BIN"], "psql"), "-X", "-q",
                    "-v", "ON_ERROR_STOP=1", "-h", pg["TARVIO_TEST_PG_HOST"],
                    "-p", pg["TARVIO_TEST_PG_PORT"], "-U", "postgres", "-d", "DorsaDB",
                    "-c", sql], check=True, env=dict(os.environ, PGPASSWORD=pg["TARVIO_TEST_PG_PASSWORD"]),
                   stdout=subprocess.DEVNULL)


ERP_CATALOGUE = r"""
DROP TABLE IF EXISTS produto_foto, prod_cod_barras, produto, prod_unidade, config_ombrel,
    dados_empresa CASCADE;
CREATE TABLE prod_unidade (id_prod_unidade integer PRIMARY KEY, descricao text);
CREATE TABLE produto (id_produto integer PRIMARY KEY, descricao text NOT NULL,
    preco_venda numeric(15, 2), id_prod_unidade integer REFERENCES prod_unidade);
CREATE TABLE produto_foto (id_produto_foto integer PRIMARY KEY,
    id_produto integer REFERENCES produto, foto bytea);
CREATE TABLE prod_cod_barras (id_produto integer REFERENCES produto, codigo_barra text);
CREATE TABLE config_ombrel (senha text);
CREATE TABLE dados_empresa (id_dados_empresa integer PRIMARY KEY);
INSERT INTO prod_unidade VALUES (1, 'UN');
INSERT INTO produto VALUES (1, 'Leite Integral 1 L', 5.79, 1);
INSERT INTO prod_cod_barras VALUES (1, '7890000000011');
INSERT INTO config_ombrel VALUES ('2468');
INSERT INTO dados_empresa VALUES (1);
"""


def psql_value(sql):
    pg = PG
    return subprocess.run([os.path.join(pg["TARVIO_TEST_PG_BIN"], "psql"), "-X", "-q", "-A", "-t",
                           "-h", pg["TARVIO_TEST_PG_HOST"], "-p", pg["TARVIO_TEST_PG_PORT"],
                           "-U", "postgres", "-d", "DorsaDB", "-c", sql], check=True,
                          env=dict(os.environ, PGPASSWORD=pg["TARVIO_TEST_PG_PASSWORD"]),
                          capture_output=True, text=True).stdout.strip()


def blocked_by_lock(k):
    """Another program holds the product table locked: the lookup gives up at its
    deadline with a message instead of leaving the shopper before "PASSE O PRODUTO", and
    once the lock is gone the next scan answers."""
    pg = PG
    holder = subprocess.Popen(
        [os.path.join(pg["TARVIO_TEST_PG_BIN"], "psql"), "-X", "-q", "-h",
         pg["TARVIO_TEST_PG_HOST"], "-p", pg["TARVIO_TEST_PG_PORT"], "-U", "postgres", "-d",
         "DorsaDB", "-c", "BEGIN; LOCK TABLE produto IN ACCESS EXCLUSIVE MODE; "
         "SELECT pg_sleep(90)"],
        env=dict(os.environ, PGPASSWORD=pg["TARVIO_TEST_PG_PASSWORD"]),
        stdout=subprocess.DEVNULL)
    try:
        wait_for(lambda: psql_value("SELECT count(*) FROM pg_locks WHERE granted AND "
                                    "mode = 'AccessExclusiveLock' AND "
                                    "relation = 'produto'::regclass") == "1",
                 "the lock on produto")
        k.wait_top(HOME)
        started = time.monotonic()
        k.scan("7890000000011")
        k.wait_text("Tempo limite da consulta ao banco de dados do ERP excedido.", timeout=40)
        log("locked lookup ended after %.1f s" % (time.monotonic() - started))
        log("screenshot: " + k.screenshot("erp-travado"))
    finally:
        holder.kill()
        holder.wait()
    # A scan while the dialog is open closes it and is looked up.
    k.scan("7890000000011")
    k.wait_text("Leite Integral 1 L", page=HOME)
    k.wait(lambda s: not s["popups"], "the dialog closed by the scan")
    back_to_idle(k)


def flow_erp(ctx):
    """Paired with the on-premises ERP: a lookup from its PostgreSQL database, the
    settings password it checks, and the unpairing it announces, which takes the kiosk
    back to the pairing screen."""
    start_postgres()
    psql(ERP_CATALOGUE)
    pairing = PairingFake()
    ctx.closers.insert(0, pairing.close)
    k = ctx.kiosk(TARVIO_PAIRING_URL=pairing.url, TARVIO_PAIRING_KEY="acc-key",
                  TARVIO_ERP_DB_PASSWORD=PG["TARVIO_TEST_PG_PASSWORD"]).start()
    pair_through_service(ctx, k, pairing, pairing_data(1, "127.0.0.1",
                                                       PG["TARVIO_TEST_PG_PORT"]))
    expect_scan(k, "7890000000011", "Leite Integral 1 L")
    expect_scan(k, "123", "PRODUTO NÃO ENCONTRADO")
    blocked_by_lock(k)
    open_password_screen(k)
    k.type("2468")
    k.wait_top(MENU_CUSTOMIZACAO)
    k.click_text("Voltar")
    k.wait_top(HOME)
    back_to_idle(k)
    # Give the watch a moment to be listening, then the ERP revokes the pairing.
    deadline = time.time() + 30
    while True:
        psql("NOTIFY desvinculacao_ombrel, '{\"id_vinculacao\": \"acc-42\"}'")
        try:
            k.wait_top(PAREAMENTO, timeout=3)
            break
        except Failure:
            if time.time() > deadline:
                raise
    log("unpaired by the ERP's notice")
    # The pairing screen takes the keyboard again.
    k.type(DEMO_DOCUMENT)
    k.key("Return")
    k.wait_top(HOME, timeout=40)
    expect_scan(k, "1", "Arroz Branco Tipo 1")


def pg_ctl(*args):
    """pg_ctl on the acceptance cluster (as postgres when run as root)."""
    cmd = [os.path.join(PG["TARVIO_TEST_PG_BIN"], "pg_ctl"), "-D", PG["TARVIO_TEST_PG_DATA"]]
    cmd += list(args)
    if os.getuid() == 0:
        cmd = ["runuser", "-u", "postgres", "--"] + cmd
    subprocess.run(cmd, check=True, stdout=subprocess.DEVNULL)


def tarvio_command(ctx, k, *args):
    """`tarvio status` / `tarvio relatorio` beside the running kiosk, on its data folder."""
    env = dict(k.env)
    return subprocess.run([ctx.binary] + list(args), env=env, capture_output=True, text=True,
                          timeout=30)


def flow_erp_down(ctx):
    """The ERP's server stops: after three failed lookups the idle screen says so, the
    metrics file and `tarvio status` say so, and when the server is back the kiosk finds it
    by itself (nobody scans), the screen returns and the day's record shows the failures."""
    start_postgres()
    psql(ERP_CATALOGUE)
    pairing = PairingFake()
    ctx.closers.insert(0, pairing.close)
    metrics = os.path.join(ctx.workdir, "metrics")
    os.makedirs(metrics)
    k = ctx.kiosk(TARVIO_PAIRING_URL=pairing.url, TARVIO_PAIRING_KEY="acc-key",
                  TARVIO_ERP_DB_PASSWORD=PG["TARVIO_TEST_PG_PASSWORD"],
                  TARVIO_METRICS_DIR=metrics, TARVIO_METRICS_INTERVAL_MS="500").start()
    pair_through_service(ctx, k, pairing, pairing_data(1, "127.0.0.1",
                                                       PG["TARVIO_TEST_PG_PORT"]))
    expect_scan(k, "7890000000011", "Leite Integral 1 L")
    back_to_idle(k)
    prom = os.path.join(metrics, "tarvio.prom")

    def metric(line):
        try:
            with open(prom, encoding="utf-8") as f:
                return line in f.read().splitlines()
        except FileNotFoundError:
            return False

    wait_for(lambda: metric("tarvio_fonte_disponivel 1"), "metrics: source up", k)
    pg_ctl("-m", "fast", "-w", "stop")
    try:
        # Each failure shows its error dialog; the scanner keeps typing under it.
        for falhas in (1, 2, 3):
            k.scan("7890000000011")
            wait_for(lambda: metric("tarvio_fonte_falhas_seguidas %d" % falhas),
                     "failure %d in the metrics" % falhas, k, timeout=60)
        k.key("Escape")
        k.wait_text("SEM CONEXÃO COM O SERVIDOR", timeout=60, page=HOME)
        wait_for(lambda: metric("tarvio_fonte_disponivel 0"), "metrics: source down", k,
                 timeout=60)
        down = tarvio_command(ctx, k, "status")
        if down.returncode != 1 or "SEM RESPOSTA" not in down.stdout:
            raise Failure("status while down: %d %s" % (down.returncode, down.stdout))
        log("status while down:\n" + down.stdout)
    finally:
        pg_ctl("-l", os.path.join(PG["TARVIO_TEST_PG_DATA"], "server.log"), "-w", "-t", "60",
               "-o", "-p " + PG["TARVIO_TEST_PG_PORT"], "start")
    # Nobody scans: the kiosk's own retry finds the server.
    k.wait_text("PASSE O PRODUTO", timeout=60, page=HOME)
    wait_for(lambda: metric("tarvio_fonte_disponivel 1"), "metrics: source back", k, timeout=60)
    up = tarvio_command(ctx, k, "status")
    if up.returncode != 0 or "Fonte de preços: respondendo" not in up.stdout:
        raise Failure("status after: %d %s" % (up.returncode, up.stdout))
    log("status after:\n" + up.stdout)
    expect_scan(k, "7890000000011", "Leite Integral 1 L")
    with open(prom, encoding="utf-8") as f:
        log("metrics:\n" + f.read())
    # The lookups of a minute are saved with that minute: the day's row shows up at the
    # first minute's end, with the three failures and their cause.
    hoje = time.strftime("%Y-%m-%d")
    report = {}

    def day_row():
        report["r"] = tarvio_command(ctx, k, "relatorio", "--de", hoje, "--ate", hoje)
        rows = report["r"].stdout.splitlines()[1:]
        return any(r.split(";")[5] == "3" for r in rows if r.count(";") >= 6)

    wait_for(day_row, "the day's record with the failures", k, timeout=90)
    log("report:\n" + report["r"].stdout)
    if "o servidor recusou a conexão" not in report["r"].stdout:
        raise Failure("report without the cause: " + report["r"].stdout)


def flow_damaged_database(ctx):
    """A database file that cannot be opened: the window says so and where, the file
    stays untouched until staff choose to move it aside (asked first), and the kiosk
    then starts afresh on the pairing screen. A folder standing where the file should be
    gets the same way out. A healthy file another program holds, and one of a newer Tarvio,
    are not damaged: they are explained as such, never moved and never written."""
    for case in ("random bytes", "a truncated file", "a folder"):
        k = ctx.kiosk()
        databases = os.path.join(k.env["TARVIO_DATA_DIR"], "databases")
        shutil.rmtree(databases, ignore_errors=True)
        os.makedirs(databases)
        path = os.path.join(databases, "ombrel.db")
        if case == "a folder":
            os.makedirs(os.path.join(path, "dentro"))
            original = None
        elif case == "a truncated file":
            # A real header cut short, as a power cut in the middle of a copy leaves it.
            original = b"SQLite format 3\x00" + bytes([0x10, 0x00, 0x01, 0x01]) + os.urandom(60)
            with open(path, "wb") as f:
                f.write(original)
        else:
            original = os.urandom(8192)
            with open(path, "wb") as f:
                f.write(original)
        log("damaged database:", case)
        k.start()
        k.wait_text("Não foi possível abrir o banco de dados do Tarvio", timeout=30)
        k.wait_text(path)
        k.screenshot("banco-" + case.replace(" ", "-"))
        if original is not None:
            with open(path, "rb") as f:
                if f.read() != original:
                    raise Failure("the damaged file was changed before staff chose")
        asks = lambda s: has_text(s, "nada é apagado")  # noqa: E731
        k.click_named_until("moverBanco", asks, "the question before moving")
        k.click_named_until("voltarBanco", lambda s: not asks(s), "the question to go")
        k.click_named_until("moverBanco", asks, "the question before moving")
        k.click_named_until("moverBanco", lambda s: not asks(s), "the move")
        pair_demo(k)
        moved = [n for n in os.listdir(databases) if n.startswith("ombrel.db.danificado-")]
        if len(moved) != 1:
            raise Failure("moved aside: %s" % os.listdir(databases))
        if original is not None:
            with open(os.path.join(databases, moved[0]), "rb") as f:
                if f.read() != original:
                    raise Failure("the moved file is not the original")
        expect_scan(k, "1", "Arroz Branco Tipo 1")
        k.stop()

    # The healthy file the last kiosk left, with its pairing.
    path = os.path.join(databases, "ombrel.db")
    log("database another program holds")
    held_by_another_program(ctx, path)
    log("database of a newer Tarvio")
    newer_version(ctx, path)


def sha256(path):
    with open(path, "rb") as f:
        return hashlib.sha256(f.read()).hexdigest()


def offers_only_retry(k, what):
    s = k.state()
    if find_named(s, "moverBanco") is not None:
        raise Failure("%s is offered the move aside" % what)
    if find_named(s, "tentarBanco") is None:
        raise Failure("%s is not offered Tentar de novo" % what)


def held_by_another_program(ctx, path):
    """A healthy file locked by another program (a backup, an sqlite3 shell): the kiosk
    waits on screen, then says that another program is using the file and offers only to try
    again; tried again while still held, it waits once more; released, "Tentar de novo" opens
    it with the pairing it had."""
    before = sha256(path)
    con = sqlite3.connect(path, isolation_level=None)
    con.execute("BEGIN EXCLUSIVE")
    try:
        k = ctx.kiosk()
        k.start()
        k.wait_text("Outro programa está usando o banco de dados do Tarvio", timeout=30)
        k.wait_text("Outro programa está usando o arquivo " + path)
        k.wait_text(path)
        k.screenshot("banco-em-uso")
        offers_only_retry(k, "a file in use")
        # The wait starts at the press, so it is on screen for the suite to see.
        waiting = lambda s: has_text(s, "aguardando o banco de dados")  # noqa: E731
        s = k.click_named_until("tentarBanco", waiting, "the kiosk to wait for the file")
        k.screenshot("banco-aguardando")
        if find_named(s, "moverBanco") is not None or find_named(s, "tentarBanco") is not None:
            raise Failure("buttons are offered while the kiosk waits for the file")
        k.wait_text("Outro programa está usando o banco de dados do Tarvio", timeout=30)
        if sha256(path) != before:
            raise Failure("the file another program holds was changed")
    finally:
        con.execute("ROLLBACK")
        con.close()
    k.click_named_until("tentarBanco", lambda s: find_named(s, "tentarBanco") is None,
                        "the explanation to go")
    k.wait_top(HOME, timeout=60)
    back_to_idle(k)
    expect_scan(k, "1", "Arroz Branco Tipo 1")
    k.stop()


def newer_version(ctx, path):
    """A file of a newer schema, as a newer Tarvio leaves it before the package is rolled
    back: explained as such, only "Tentar de novo" offered, and never written."""
    con = sqlite3.connect(path, isolation_level=None)
    con.execute("CREATE TABLE do_futuro (x TEXT)")
    con.execute("PRAGMA user_version = 99")
    con.close()
    before = sha256(path)
    k = ctx.kiosk()
    k.start()
    k.wait_text("Estes dados são de uma versão mais nova do Tarvio", timeout=30)
    k.wait_text("Instale de novo o pacote da versão mais nova do Tarvio")
    k.wait_text(path)
    k.screenshot("banco-versao-mais-nova")
    offers_only_retry(k, "a file of a newer version")
    # Tried again, the same account, told twice in the log, and the file still as it was.
    k.click_named_until("tentarBanco",
                        lambda s: log_count(k, "versão mais nova do Tarvio (esquema 99") >= 2,
                        "the second try in the log")
    k.wait_text("Estes dados são de uma versão mais nova do Tarvio")
    if sha256(path) != before:
        raise Failure("the file of a newer version was changed")
    k.stop()


def log_count(k, text):
    with open(k.log_path, errors="replace") as f:
        return f.read().count(text)


def flow_not_found_codes(ctx):
    """An unknown code scanned twice shows in the settings' "Códigos não encontrados" with
    its count; "Limpar lista" behind the confirmation sheet empties it; back on the
    price-check screen the next scan works. On a machine without a Portuguese voice the
    read-aloud switch stays off and says why."""
    k = ctx.kiosk().start()
    pair_demo(k)
    for _ in range(2):
        expect_scan(k, "7891999000012", "PRODUTO NÃO ENCONTRADO")
        back_to_idle(k)
    expect_scan(k, "1", "Arroz Branco Tipo 1")
    open_password_screen(k)
    k.type("1234")
    k.wait_top(MENU_CUSTOMIZACAO)
    k.wait_text("Ler preço em voz alta", page=MENU_CUSTOMIZACAO)
    sem_voz = "Nenhuma voz em português"
    s = k.wait(lambda s: has_text(s, sem_voz, MENU_CUSTOMIZACAO)
               or has_text(s, "Diz o nome e o preço", MENU_CUSTOMIZACAO),
               "the read-aloud switch's note once the voice search has ended")
    if has_text(s, sem_voz, MENU_CUSTOMIZACAO):
        k.click_named("interruptorVoz")
        k.wait(lambda s: has_text(s, sem_voz, MENU_CUSTOMIZACAO), "the note after a click")
    k.click_named("entrada4")
    k.wait_top(NAO_ENCONTRADOS)
    k.wait_text("7891999000012", page=NAO_ENCONTRADOS)
    k.wait_text("2 vezes", page=NAO_ENCONTRADOS)
    k.wait_text("Total: 1 código em 2 consultas", page=NAO_ENCONTRADOS)
    k.screenshot("codigos-nao-encontrados")
    k.click_named("botaoLimparLista")
    k.wait_text("Deseja mesmo limpar a lista de códigos não encontrados?")
    # The sheet slides in: a click before it has settled may land beside the button.
    k.click_named_until("confirmar",
                        lambda s: has_text(s, "Nenhum código por enquanto", NAO_ENCONTRADOS),
                        "the list emptied")
    k.wait_no_text("7891999000012")
    # The rail's first entry: a compact rail (620x400) shows no label to click.
    k.click_named("entrada0")
    k.wait_top(HOME)
    back_to_idle(k)
    expect_scan(k, "2", "Café Tradicional 500g")


def wait_for(predicate, what, k=None, timeout=20):
    """Waits for a fake server's state (the kiosk's state has Kiosk.wait)."""
    deadline = time.time() + timeout
    while time.time() < deadline:
        if k:
            k.alive()
        if predicate():
            return
        time.sleep(0.05)
    raise Failure("timed out waiting for " + what)


def lookups(api, since=0):
    return [unquote(r["path"].rsplit("/", 1)[-1]) for r in api.requests[since:]
            if r["path"].startswith("/api/v1/Ombrel/")]


def lookup(api, code):
    found = [r for r in api.requests if r["path"] == "/api/v1/Ombrel/" + code]
    return found[-1] if found else None


def click_then_scan(k, name, code):
    """Presses the named button and scans at once: one xdotool command, so the first
    key follows the click by a few milliseconds whatever the machine is doing. The code
    goes as keystrokes (`key` takes every argument after it, Return included; `type`
    would make its newline a Linefeed, which no scanner sends)."""
    s = k.wait(lambda s: find_named(s, name) is not None, "item %s" % name)
    r = find_named(s, name)
    k.display.xdotool("mousemove", "--window", k.window, int(r["x"] + r["w"] / 2),
                      int(r["y"] + r["h"] / 2))
    k.display.xdotool("click", 1, "key", "--delay", 40, *code, "Return")


def cloud_kiosk(ctx, api):
    """A kiosk paired through the pairing service with the cloud ERP on a server of the
    store (the API fake), idle on the price-check screen."""
    pairing = PairingFake()
    ctx.closers.insert(0, pairing.close)
    k = ctx.kiosk(TARVIO_PAIRING_URL=pairing.url, TARVIO_PAIRING_KEY="acc-key",
                  TARVIO_CLOUD_API_URL="http://127.0.0.1:9/api",
                  TARVIO_CLOUD_API_KEY="0" * 64,
                  TARVIO_AES_KEY="k" * 32, TARVIO_AES_IV="v" * 16).start()
    pair_through_service(ctx, k, pairing, pairing_data(2, "127.0.0.1", api.port, True))
    return k


def flow_slow_lookup(ctx):
    """The store's server answers each lookup 2.5 s late. A second scan made while the
    first is still being looked up is a code of its own: exactly the two codes reach the
    server, both products show in turn, and nothing is counted as not found. When a slow
    "not found" arrives after the answer to a later scan, the later product stays on
    screen, and the code is still counted (it really was not found)."""
    api = cloud_fake(ctx)
    k = cloud_kiosk(ctx, api)

    api.delay = 2.5
    k.wait_top(HOME)
    since = len(api.requests)
    k.scan("7891000100103")
    wait_for(lambda: lookup(api, "7891000100103"), "the first lookup at the server", k)
    k.scan("7891000000001")
    k.wait_text("Café Torrado 500 g", page=HOME)
    k.wait_text("Feijão Carioca 1 kg", page=HOME)
    if lookups(api, since) != ["7891000100103", "7891000000001"]:
        raise Failure("lookups sent: %s" % lookups(api, since))
    if lookup(api, "7891000000001")["at"] > lookup(api, "7891000100103")["answered"]:
        raise Failure("the second scan reached the server only after the first answer: "
                      "the lookups did not overlap")
    back_to_idle(k)

    # A slow "not found" overtaken by a quick product.
    api.delay = lambda r: 3.0 if r["path"].endswith("/7891999000029") else 0
    since = len(api.requests)
    k.scan("7891999000029")
    wait_for(lambda: lookup(api, "7891999000029"), "the slow lookup at the server", k)
    k.scan("7891000100103")
    k.wait_text("Café Torrado 500 g", page=HOME)
    notice = []
    # Until the product has gone: the late "not found" must never show over it.
    k.wait(lambda s: notice.append(has_text(s, "PRODUTO NÃO ENCONTRADO", HOME)) or
           has_text(s, "PASSE O PRODUTO", HOME), "the product to go", timeout=30)
    if any(notice):
        raise Failure("the late answer to an older scan showed over a newer product")
    if not lookup(api, "7891999000029")["answered"]:
        raise Failure("the slow lookup was still unanswered when the product went")
    if lookups(api, since) != ["7891999000029", "7891000100103"]:
        raise Failure("lookups sent: %s" % lookups(api, since))

    api.delay = 0
    open_password_screen(k)
    k.type("1234")
    k.wait_top(MENU_CUSTOMIZACAO)
    k.click_named("entrada4")
    k.wait_top(NAO_ENCONTRADOS)
    k.wait_text("7891999000029", page=NAO_ENCONTRADOS)
    k.wait_text("Total: 1 código em 1 consulta", page=NAO_ENCONTRADOS)
    k.screenshot("nao-encontrados-lento")
    k.click_named("entrada0")
    k.wait_top(HOME)
    expect_scan(k, "7891000000001", "Feijão Carioca 1 kg")


def flow_scan_after_error(ctx):
    """The error dialog of a failed lookup never holds the scanner: a scan made a few
    milliseconds after its OK reaches the server once; a scan made while it is open closes
    it and is looked up; left alone it closes by itself. A dialog that takes keys of its
    own (the server address) has them until it starts to close: a scan right after its
    CANCELAR is the next code."""
    api = cloud_fake(ctx)
    k = cloud_kiosk(ctx, api)

    def fail_once(code):
        api.stop()
        k.wait_top(HOME)
        k.scan(code)
        k.wait(lambda s: find_named(s, "ok") is not None, "the error dialog")
        api.start()

    # OK, then a scan at once.
    fail_once("7891000000001")
    since = len(api.requests)
    click_then_scan(k, "ok", "7891000100103")
    k.wait_text("Café Torrado 500 g", page=HOME)
    k.wait(lambda s: not s["popups"], "no dialog over the product")
    if lookups(api, since) != ["7891000100103"]:
        raise Failure("lookups after the OK: %s" % lookups(api, since))
    back_to_idle(k)

    # A scan while the dialog is open closes it.
    fail_once("7891000000001")
    k.screenshot("erro-aberto")
    since = len(api.requests)
    k.scan("7891000000001")
    k.wait_text("Feijão Carioca 1 kg", page=HOME)
    k.wait(lambda s: not s["popups"], "the dialog closed by the scan")
    if lookups(api, since) != ["7891000000001"]:
        raise Failure("lookups while the dialog was open: %s" % lookups(api, since))
    back_to_idle(k)

    # Nobody there: it closes by itself.
    fail_once("7891000100103")
    opened = time.monotonic()
    k.wait(lambda s: not s["popups"], "the error dialog to close by itself", timeout=30)
    if time.monotonic() - opened < 6:
        raise Failure("the error dialog closed after %.1f s, not by its own time"
                      % (time.monotonic() - opened))
    expect_scan(k, "7891000100103", "Café Torrado 500 g")
    back_to_idle(k)

    # The settings password, accepted by the server once, so the kiosk can prove staff
    # later without it; then back, and a scan.
    open_password_screen(k)
    k.type("1234")
    k.wait_top(MENU_CUSTOMIZACAO)
    k.click_named("entrada0")
    k.wait_top(HOME)
    expect_scan(k, "7891000100103", "Café Torrado 500 g")
    back_to_idle(k)

    # The local server does not answer: the password first (proven without the server),
    # then the address dialog; CANCELAR says the server was not reached, and the way back
    # leaves a kiosk whose next scan works.
    api.stop()
    open_password_screen(k)
    k.type("1234")
    k.wait(lambda s: find_named(s, "cancelar") is not None, "the server address dialog",
           timeout=40)
    api.start()
    k.click_named("cancelar")
    k.wait(lambda s: find_named(s, "ok") is not None, "the server error dialog")
    k.wait_text("Erro ao conectar ao servidor.", page="overlay")
    k.click_named("ok")
    k.wait_top(SENHA)
    k.click_named("botaoVoltar")
    k.wait_top(HOME)
    expect_scan(k, "7891000000001", "Feijão Carioca 1 kg")


def serve_catalogue(api, codigos):
    """The cloud fake answers lookups from this catalogue (code -> product)."""
    def produto(req):
        code = unquote(req["path"].rsplit("/", 1)[-1])
        p = codigos.get(code)
        if not p:
            return 204, b""
        return 200, dict(p, codigoBarra=code)

    api.routes[("GET", "/api/v1/Ombrel/")] = produto


def labels_print_weights(k):
    """The settings: the scale's labels carry the weight, not the total; back to idle."""
    open_password_screen(k)
    k.type("1234")
    k.wait_top(MENU_CUSTOMIZACAO)
    scroll_to(k, "valorPeso", MENU_CUSTOMIZACAO)
    k.click_named("valorPeso")
    k.wait(lambda s: has_text(s, "peso 0,742 kg", MENU_CUSTOMIZACAO), "the weight example")
    k.click_named("entrada0")
    k.wait_top(HOME)
    back_to_idle(k)


def ean13(body12):
    """The EAN-13 with its check digit."""
    soma = sum(int(c) * (1 if i % 2 == 0 else 3) for i, c in enumerate(body12))
    return body12 + str((10 - soma % 10) % 10)


def weighed_on_screen(k, total, medida):
    """Weighed goods on the real window: the total to pay is the big figure, after
    "Total", the price per kilo and the weight beneath it, at most a third of its height,
    all of it inside the window."""
    def shown(s):
        preco, linha = find_named(s, "preco"), find_named(s, "medida")
        return (preco and linha and has_text(s, total, HOME) and has_text(s, medida, HOME)
                and has_text(s, "Total", HOME))
    s = k.wait(shown, "the total %s over %s" % (total, medida))
    preco, linha = find_named(s, "preco"), find_named(s, "medida")
    width, height = s["window"]["width"], s["window"]["height"]
    log("total %dpx high, price per kilo line %dpx" % (preco["h"], linha["h"]))
    if linha["h"] * 3 > preco["h"]:
        raise Failure("the total (%dpx) does not dominate the price per kilo (%dpx)"
                      % (preco["h"], linha["h"]))
    if linha["y"] < preco["y"] + preco["h"] * 0.6:
        raise Failure("the price per kilo is not beneath the total: %s %s" % (preco, linha))
    for r in (preco, linha):
        if r["x"] < 0 or r["y"] < 0 or r["x"] + r["w"] > width or r["y"] + r["h"] > height:
            raise Failure("outside the %dx%d window: %s" % (width, height, r))


def scroll_to(k, name, page):
    """Scrolls the page under the pointer (the mouse wheel) until the named item is wholly
    inside the window."""
    width, height = (int(v) for v in k.display.size.split("x"))
    last = {}

    def still(s):
        # The same place in a few successive states: the wheel's scroll has come to rest,
        # so a press lands on the item instead of stopping the page under it.
        r = find_named(s, name)
        last["n"] = last.get("n", 0) + 1 if r == last.get("r") else 0
        last["r"] = r
        return r is not None and last["n"] >= 3

    for _ in range(40):
        s = k.wait(still, "item %s at rest" % name)
        r = find_named(s, name)
        if r["y"] >= 0 and r["y"] + r["h"] <= height - 8:
            return
        button = 5 if r["y"] + r["h"] > height - 8 else 4
        # Right of the settings rail, over the page itself.
        k.display.xdotool("mousemove", "--window", k.window, int(width * 0.7), height // 2,
                          "click", button)
        k.wait(lambda s2: find_named(s2, name) != r, "the page to scroll", timeout=5)
    raise Failure("%s never scrolled into view on %s" % (name, page))


def flow_store_codes(ctx):
    """Codes as stores print them, on the cloud ERP: a scale label with its total and then
    with its weight (the layout switched on and changed in the customisation screen), an
    EAN-13 with the scanner's symbology identifier, a GS1 element string with no separator
    at all, a GS1 code through a scanner on the Brazilian ABNT2 layout (its group separator
    arrives as Ctrl+[), and descriptions and codes holding markup, shown as typed without
    fetching the picture they name."""
    api = cloud_fake(ctx)
    spy = HttpFake()
    ctx.closers.insert(0, spy.stop)
    spy.routes[("GET", "/")] = lambda r: (200, b"GIF89a")
    marcado = '<b>Negrito</b> <img src="%s/produto.gif">' % spy.url
    codigos = dict(PRODUTOS)
    codigos["123"] = {"descricao": "Queijo Mussarela Fatiado", "unidade": "KG",
                      "preco": 25.47}
    codigos["7890000000017"] = {"descricao": marcado, "unidade": "UN", "preco": 3.5}

    serve_catalogue(api, codigos)
    k = cloud_kiosk(ctx, api)

    # Scale labels are read only once the store says how its scale prints them.
    etiqueta_total = ean13("2" + "00123" + "001890")
    expect_scan(k, etiqueta_total, "PRODUTO NÃO ENCONTRADO")
    back_to_idle(k)
    open_password_screen(k)
    k.type("1234")
    k.wait_top(MENU_CUSTOMIZACAO)
    # The report of codes not found says what such a code looks like, and where to go.
    k.click_named("entrada4")
    k.wait_top(NAO_ENCONTRADOS)
    k.wait_text("parece etiqueta de balança", page=NAO_ENCONTRADOS)
    k.wait_text("parecem etiquetas de balança", page=NAO_ENCONTRADOS)
    k.screenshot("etiqueta-balanca-nao-encontrada")
    k.click_named("entrada1")
    k.wait_top(MENU_CUSTOMIZACAO)
    scroll_to(k, "interruptorEtiqueta", MENU_CUSTOMIZACAO)
    k.click_named("interruptorEtiqueta")
    scroll_to(k, "exemploEtiqueta", MENU_CUSTOMIZACAO)
    k.wait(lambda s: has_text(s, "é o produto 123, total R$ 18,90", MENU_CUSTOMIZACAO),
           "the worked example of the label layout")
    k.screenshot("etiqueta-balanca-configuracao")
    k.click_named("entrada0")
    k.wait_top(HOME)
    back_to_idle(k)
    since = len(api.requests)
    expect_scan(k, etiqueta_total, "Queijo Mussarela Fatiado")
    weighed_on_screen(k, "R$\u00a018,90", "R$\u00a025,47 / KG    Peso: 0,742 kg")
    k.screenshot("etiqueta-balanca-total")
    if lookups(api, since) != ["123"]:
        raise Failure("a scale label is asked for by its item: %s" % lookups(api, since))
    back_to_idle(k)
    # A wrong check digit is not a label of this scale: never asked for.
    since = len(api.requests)
    errado = etiqueta_total[:-1] + str((int(etiqueta_total[-1]) + 1) % 10)
    expect_scan(k, errado, "PRODUTO NÃO ENCONTRADO")
    if lookups(api, since):
        raise Failure("a label with a wrong check digit was asked for: %s"
                      % lookups(api, since))
    back_to_idle(k)

    # The same scale printing weights.
    labels_print_weights(k)
    expect_scan(k, ean13("2" + "00123" + "000742"), "Queijo Mussarela Fatiado")
    weighed_on_screen(k, "R$\u00a018,90", "R$\u00a025,47 / KG    Peso: 0,742 kg")
    back_to_idle(k)

    # The scanner's symbology identifier is not part of the code.
    since = len(api.requests)
    expect_scan(k, "]E07891000100103", "Café Torrado 500 g")
    if lookups(api, since) != ["7891000100103"]:
        raise Failure("lookups of ]E0: %s" % lookups(api, since))
    back_to_idle(k)
    # A GS1 element string with no separator and no identifier (its last field needs none).
    since = len(api.requests)
    expect_scan(k, "01078910001001031727123110L23", "Café Torrado 500 g")
    k.wait_text("Lote: L23", page=HOME)
    k.wait_text("Validade: 31/12/2027", page=HOME)
    # As typed first, like the form in parentheses: a store may hold the whole string.
    if lookups(api, since) != ["01078910001001031727123110L23", "7891000100103"]:
        raise Failure("lookups of a raw element string: %s" % lookups(api, since))
    back_to_idle(k)

    # A scanner on a PC set to ABNT2: the group separator's key is "[" there.
    k.display.run("setxkbmap", "br")
    try:
        since = len(api.requests)
        k.wait_top(HOME)
        k.type("]d2010789100010010310L7")
        k.key("ctrl+bracketleft")
        k.type("17280200")
        k.key("Return")
        k.wait_text("Lote: L7", timeout=20, page=HOME)
        k.wait_text("Validade: 29/02/2028", page=HOME)
        if lookups(api, since) != ["7891000100103"]:
            raise Failure("lookups under ABNT2: %s" % lookups(api, since))
        back_to_idle(k)
    finally:
        k.display.run("setxkbmap", "us")

    # Markup from outside is text: shown as it came, its picture never fetched.
    expect_scan(k, "7890000000017", marcado)
    k.screenshot("descricao-com-marcacao")
    back_to_idle(k)
    codigo_marcado = "<b>789</b><img src=%s/codigo.gif>" % spy.url
    expect_scan(k, codigo_marcado, "PRODUTO NÃO ENCONTRADO")
    back_to_idle(k)
    open_password_screen(k)
    k.type("1234")
    k.wait_top(MENU_CUSTOMIZACAO)
    k.click_named("entrada4")
    k.wait_top(NAO_ENCONTRADOS)
    k.wait_text(codigo_marcado, page=NAO_ENCONTRADOS)
    k.screenshot("codigo-com-marcacao")
    if spy.requests:
        raise Failure("markup fetched a picture: %s" % [r["path"] for r in spy.requests])
    k.click_named("entrada0")
    k.wait_top(HOME)
    back_to_idle(k)
    expect_scan(k, "7891000000001", "Feijão Carioca 1 kg")


def pg_stop():
    source = os.environ.get("TARVIO_SOURCE_DIR",
                            os.path.dirname(os.path.dirname(os.path.dirname(
                                os.path.abspath(__file__)))))
    env = dict(os.environ, TARVIO_TEST_PG_PORT=PG["TARVIO_TEST_PG_PORT"],
               TARVIO_TEST_PG_DATA=os.environ.get("TARVIO_ACC_PG_DATA",
                                                  "/tmp/tarvio-pg-acc-%d" % os.getuid()))
    subprocess.run(["bash", "-c", "source scripts/pg.sh && pg_stop"], cwd=source, env=env,
                   check=True, capture_output=True)


def flow_late_server(ctx):
    """The store's ERP server is down when the kiosk starts (a power cut): the splash says
    it is waiting, asks nobody for an address, and opens the price-check screen by itself
    once the server is back. Its "Reconfigurar servidor" leads to the password screen."""
    start_postgres()
    psql(ERP_CATALOGUE)
    pairing = PairingFake()
    ctx.closers.insert(0, pairing.close)
    env = dict(TARVIO_PAIRING_URL=pairing.url, TARVIO_PAIRING_KEY="acc-key",
               TARVIO_ERP_DB_PASSWORD=PG["TARVIO_TEST_PG_PASSWORD"])
    k = ctx.kiosk(**env).start()
    pair_through_service(ctx, k, pairing, pairing_data(1, "127.0.0.1",
                                                       PG["TARVIO_TEST_PG_PORT"], True))
    expect_scan(k, "7890000000011", "Leite Integral 1 L")
    k.stop()
    pg_stop()
    k = ctx.kiosk(**env).start()
    k.wait_text("Aguardando o servidor da loja", timeout=40)
    k.screenshot("aguardando-servidor")
    if k.state().get("popups"):
        raise Failure("the splash opened a dialog by itself: %s" % k.state()["popups"])
    # Staff may choose a new address: the password comes first.
    k.click_named("reconfigurarServidor")
    k.wait_top(SENHA)
    k.click_named("botaoVoltar")
    k.wait_top(HOME)
    k.stop()
    k = ctx.kiosk(**env).start()
    k.wait_text("Aguardando o servidor da loja", timeout=40)
    start_postgres()
    k.wait_top(HOME, timeout=60)
    back_to_idle(k)
    expect_scan(k, "7890000000011", "Leite Integral 1 L")


def flow_pin_brute_force(ctx):
    """PINs typed as fast as the screen takes them, the password screen reopened by long
    press whenever it gives up: few checks reach the store's server, the screen says how
    long to wait, and a restart does not reset the wait."""
    api = cloud_fake(ctx)
    api.senha_ok = False
    pairing = PairingFake()
    ctx.closers.insert(0, pairing.close)
    env = dict(TARVIO_PAIRING_URL=pairing.url, TARVIO_PAIRING_KEY="acc-key",
               TARVIO_CLOUD_API_URL="http://127.0.0.1:9/api", TARVIO_CLOUD_API_KEY="0" * 64,
               TARVIO_AES_KEY="k" * 32, TARVIO_AES_IV="v" * 16)
    k = ctx.kiosk(**env).start()
    pair_through_service(ctx, k, pairing, pairing_data(2, "127.0.0.1", api.port, True))
    checks = lambda: api.count("POST", "/api/v1/OmbrelConfig/senha")  # noqa: E731
    start = time.time()
    tries = 0
    seen_wait = False
    while time.time() - start < 60:
        if top_page(k.state()) != SENHA:
            open_password_screen(k)
        k.type("%04d" % (tries % 10000))
        tries += 1
        if has_text(k.state(), "Aguarde", page=SENHA):
            if not seen_wait:
                k.screenshot("aguarde")
            seen_wait = True
    per_minute = checks()
    log("brute force: %d PINs typed in 60 s, %d checks reached the server" % (tries,
                                                                              per_minute))
    if per_minute > 10:
        raise Failure("%d checks reached the server in a minute (goal: 10)" % per_minute)
    if not seen_wait:
        raise Failure("the password screen never said how long to wait")
    # A restart keeps the wait: typing at once checks nothing.
    k.stop()
    k = ctx.kiosk(**env).start()
    k.wait_top(HOME, timeout=40)
    open_password_screen(k)
    k.wait_text("Aguarde", page=SENHA)
    k.type("1234")
    time.sleep(2)
    if checks() != per_minute:
        raise Failure("a check reached the server during the wait after a restart")
    k.click_named("botaoVoltar")
    expect_scan(k, "7891000100103", "Café Torrado 500 g")


def flow_weighed_goods(ctx):
    """Weighed goods on the cloud ERP: a label with its total, then with its weight (the
    kiosk works the total out), the total the big figure on the real window each time,
    and the next scan of a plain product back to its price per unit."""
    api = cloud_fake(ctx)
    codigos = dict(PRODUTOS)
    codigos["123"] = {"descricao": "Queijo Mussarela Fatiado", "unidade": "KG",
                      "preco": 25.47}

    serve_catalogue(api, codigos)
    k = cloud_kiosk(ctx, api)
    open_password_screen(k)
    k.type("1234")
    k.wait_top(MENU_CUSTOMIZACAO)
    scroll_to(k, "interruptorEtiqueta", MENU_CUSTOMIZACAO)
    k.click_named("interruptorEtiqueta")
    k.click_named("entrada0")
    k.wait_top(HOME)
    back_to_idle(k)
    expect_scan(k, ean13("2" + "00123" + "001890"), "Queijo Mussarela Fatiado")
    weighed_on_screen(k, "R$\u00a018,90", "R$\u00a025,47 / KG    Peso: 0,742 kg")
    k.screenshot("pesado-total")
    back_to_idle(k)

    labels_print_weights(k)
    # 1,235 kg at R$ 25,47: R$ 31,4554... to pay, R$ 31,46 as a scale rounds it.
    expect_scan(k, ean13("2" + "00123" + "001235"), "Queijo Mussarela Fatiado")
    weighed_on_screen(k, "R$\u00a031,46", "R$\u00a025,47 / KG    Peso: 1,235 kg")
    k.screenshot("pesado-peso")
    back_to_idle(k)
    expect_scan(k, "7891000000001", "Feijão Carioca 1 kg")
    k.wait_text("R$\u00a08,49", page=HOME)
    if has_text(k.state(), "Total", HOME):
        raise Failure("a product sold by the unit shows a total")


def flow_pairing_drops(ctx):
    """A flapping pairing service drops the connection three times with the code on
    screen: each drop shows one error dialog, never more; Enter under the dialog starts no
    attempt behind it; once paired, no dialog is left over the price-check screen."""
    api = cloud_fake(ctx)
    pairing = PairingFake()
    ctx.closers.insert(0, pairing.close)
    k = ctx.kiosk(TARVIO_PAIRING_URL=pairing.url, TARVIO_PAIRING_KEY="acc-key",
                  TARVIO_CLOUD_API_URL="http://127.0.0.1:9/api",
                  TARVIO_CLOUD_API_KEY="0" * 64,
                  TARVIO_AES_KEY="k" * 32, TARVIO_AES_IV="v" * 16).start()
    k.wait_top(PAREAMENTO, timeout=60)
    k.type(STORE_DOCUMENT)
    for drop in range(3):
        k.key("Return")
        k.wait_text(pairing.codigo, page=PAREAMENTO)
        if len(pairing.paths) != drop + 1:
            raise Failure("connections after %d drops: %s" % (drop, pairing.paths))
        pairing.drop()
        s = k.wait(lambda s: find_named(s, "ok") is not None, "the pairing error dialog")
        k.wait_text("a conexão foi encerrada antes da vinculação", page="overlay")
        if drop == 0:
            k.screenshot("vinculacao-queda")
        # Enter is the dialog's now, not the field's: it closes the dialog (or leaves it)
        # and asks the service nothing.
        k.key("Return")
        s = k.wait(lambda s: count_named(s, "ok") <= 1, "at most one dialog")
        if count_named(s, "ok") == 1:
            k.click_named("ok")
        s = k.wait(lambda s: find_named(s, "ok") is None and
                   (find_named(s, "campoDocumento") or find_named(s, "etapa2")),
                   "the dialog to close")
        if find_named(s, "etapa2"):
            raise Failure("a new code was asked for behind the dialog")
        if len(pairing.paths) != drop + 1:
            raise Failure("Enter under the dialog connected again: %s" % pairing.paths)
        k.wait_top(PAREAMENTO)
    k.key("Return")
    k.wait_text(pairing.codigo, page=PAREAMENTO)
    pairing.push_pairing(pairing_data(2, "127.0.0.1", api.port, True))
    s = k.wait_top(HOME, timeout=40)
    back_to_idle(k)
    s = k.state()
    if count_named(s, "ok") or has_text(s, "Ops!"):
        raise Failure("a dialog was left over the price-check screen")
    if len(pairing.paths) != 4:
        raise Failure("connections: %s" % pairing.paths)
    expect_scan(k, "7891000100103", "Café Torrado 500 g")


def rss_mib(pid):
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1]) / 1024.0
    return 0.0


def flow_pairing_flapping(ctx):
    """Figures, not a check run by the suite: a pairing service that drops every attempt
    for TARVIO_FLAPPING_S seconds (300 unless told) while the staff keep pressing Enter.
    Prints the dialogs on screen and the kiosk's memory at the start and the end."""
    duracao = float(os.environ.get("TARVIO_FLAPPING_S", "300"))
    api = cloud_fake(ctx)
    pairing = PairingFake()
    ctx.closers.insert(0, pairing.close)
    k = ctx.kiosk(TARVIO_PAIRING_URL=pairing.url, TARVIO_PAIRING_KEY="acc-key",
                  TARVIO_CLOUD_API_URL="http://127.0.0.1:9/api",
                  TARVIO_CLOUD_API_KEY="0" * 64,
                  TARVIO_AES_KEY="k" * 32, TARVIO_AES_IV="v" * 16).start()
    k.wait_top(PAREAMENTO, timeout=60)
    k.type(STORE_DOCUMENT)
    rss_inicio = rss_mib(k.proc.pid)
    quedas = maximo = 0
    fim = time.time() + duracao
    while time.time() < fim:
        antes = len(pairing.clients)
        k.key("Return")
        try:
            wait_for(lambda: len(pairing.clients) > antes, "a new attempt", k, timeout=3)
        except Failure:
            # The Enter went to a dialog: the staff tap it away.
            if find_named(k.state(), "ok") is not None:
                k.click_named("ok")
            continue
        try:
            k.wait_text(pairing.codigo, page=PAREAMENTO, timeout=10)
        except Failure:
            pass
        pairing.drop()
        quedas += 1
        try:
            k.wait(lambda s: find_named(s, "ok") is not None, "the error dialog", timeout=10)
        except Failure:
            pass
        maximo = max(maximo, count_named(k.state(), "ok"))
    s = k.state()
    na_tela = count_named(s, "ok")
    rss_fim = rss_mib(k.proc.pid)
    print("flapping %.0f s: %d drops, %d attempts; dialogs on screen at the end %d (at most "
          "%d); RSS %.0f -> %.0f MiB" % (duracao, quedas, len(pairing.paths), na_tela, maximo,
                                          rss_inicio, rss_fim), flush=True)
    # Paired at last: what is left over the price check.
    while count_named(k.state(), "ok"):
        k.click_named("ok")
        k.wait(lambda s: count_named(s, "ok") < na_tela, "a dialog to close", timeout=5)
        na_tela = count_named(k.state(), "ok")
    k.key("Return")
    k.wait_text(pairing.codigo, page=PAREAMENTO)
    pairing.push_pairing(pairing_data(2, "127.0.0.1", api.port, True))
    k.wait_top(HOME, timeout=40)
    back_to_idle(k)
    print("dialogs over the price check after pairing: %d" % count_named(k.state(), "ok"),
          flush=True)


def flow_fast_typing(ctx):
    """A scanner that types at 1 ms per key (xdotool type --delay 1) on X11: every code
    reaches the price source exactly as typed, doubled digits included. The number of
    codes is TARVIO_FAST_TYPING_CODES (1,000 unless told)."""
    api = cloud_fake(ctx)
    api.routes[("GET", "/api/v1/Ombrel/")] = lambda req: (200, {
        "descricao": "Produto", "unidade": "UN", "preco": 1.0,
        "codigoBarra": unquote(req["path"].rsplit("/", 1)[-1])})
    k = cloud_kiosk(ctx, api)
    total = int(os.environ.get("TARVIO_FAST_TYPING_CODES", "1000"))
    k.wait_top(HOME)
    since = len(api.requests)
    sent = []
    for i in range(total):
        # Every code has doubled digits, where a repeat filter can take one for a held key.
        code = "78%04d%02d66%03d" % (i, i % 100, i % 1000)
        code = code[:9] + "44" + code[9:]
        sent.append(code)
        k.display.xdotool("type", "--delay", 1, code)
        k.display.xdotool("key", "Return")
        # The next code follows as soon as this one reaches the server, as in a busy
        # checkout: the kiosk is drawing the last answer while the scanner types.
        wait_for(lambda: len(lookups(api, since)) >= i + 1, "lookup %d at the server" % i, k)
    got = lookups(api, since)
    k.wait_text("Cód. " + got[-1], page=HOME)
    lost = [(a, b) for a, b in zip(sent, got) if a != b]
    log("codes typed at 1 ms per key: %d, arrived changed: %d" % (total, len(lost)))
    if lost or len(got) != total:
        raise Failure("codes changed on the way (%d of %d): %s" % (len(lost), total, lost[:5]))


FLOWS = {
    "weighed_goods": flow_weighed_goods,
    "demo": flow_demo,
    "resolution_change": flow_resolution_change,
    "password_timeout": flow_password_timeout,
    "cloud": flow_cloud,
    "banner": flow_banner,
    "erp": flow_erp,
    "erp_down": flow_erp_down,
    "damaged_database": flow_damaged_database,
    "not_found_codes": flow_not_found_codes,
    "cnpj_gs1": flow_cnpj_gs1,
    "slow_lookup": flow_slow_lookup,
    "scan_after_error": flow_scan_after_error,
    "store_codes": flow_store_codes,
    "long_descriptions": flow_long_descriptions,
    "late_server": flow_late_server,
    "pin_brute_force": flow_pin_brute_force,
    "pairing_drops": flow_pairing_drops,
    "fast_typing": flow_fast_typing,
    # Run by hand for its figures; not one of the suite's flows.
    "pairing_flapping": flow_pairing_flapping,
}

if __name__ == "__main__":
    main(FLOWS)

#!/usr/bin/python3
"""Walks every parameter window through the accessibility bus (AT-SPI), as a
screen reader, voice input or a GUI test tool does: buttons pressed through
their actions, text set through the EditableText interface, rows and list
items chosen through their selection, never typed on a keyboard. Grid cells
are opened for editing by a double click, then filled the same way.

After each "Confirmar" the row is read back through a second connection of
the program under test (janelas_acessiveis), which sees only what was
committed; after each "Cancelar" the whole table must read as before.

Usage: caminhada.py PATH/janelas_acessiveis
Runs itself again under Xvfb and a private session bus. Exit code 77 (a
skip) only when that bus cannot be had at all.
"""
import os
import queue
import shutil
import subprocess
import sys
import threading
import time

SKIP = 77


def fora_do_barramento():
    faltam = [p for p in ('xvfb-run', 'dbus-run-session') if not shutil.which(p)]
    if faltam:
        print('SKIP: faltam ' + ', '.join(faltam) + ' (tools/setup.sh instala xvfb e dbus)')
        return SKIP
    env = dict(os.environ, VEDEV_CAMINHADA='1')
    cmd = ['xvfb-run', '-a', '-s', '-screen 0 1280x1024x24',
           'dbus-run-session', '--', '/usr/bin/python3', os.path.abspath(__file__)] + sys.argv[1:]
    return subprocess.call(cmd, env=env)


if os.environ.get('VEDEV_CAMINHADA') != '1':
    sys.exit(fora_do_barramento())

try:
    import pyatspi
    from gi.repository import GLib
except ImportError as e:
    print('SKIP: python3-pyatspi indisponível (%s); tools/setup.sh o instala' % e)
    sys.exit(SKIP)


class Falha(Exception):
    pass


def espera(cond, segundos=10.0, oque='condição'):
    fim = time.monotonic() + segundos
    while True:
        try:
            r = cond()
        except Exception:  # objects come and go on the bus while windows change
            r = None
        if r:
            return r
        if time.monotonic() > fim:
            raise Falha('tempo esgotado esperando ' + oque)
        time.sleep(0.05)


class Programa:
    """The program under test, its messages and its read-back connection."""

    def __init__(self, caminho):
        env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON='1', QT_QPA_PLATFORM='xcb',
                   QT_ACCESSIBILITY='1')
        self.p = subprocess.Popen([caminho], stdin=subprocess.PIPE, stdout=subprocess.PIPE, env=env)
        self.linhas = queue.Queue()
        self.mensagens = []
        self._lock = threading.Lock()
        threading.Thread(target=self._le, daemon=True).start()
        if self._proxima(60) != ['PRONTO']:
            raise Falha('o programa não ficou pronto')

    def _le(self):
        for linha in self.p.stdout:
            campos = linha.decode('utf-8').rstrip('\n').split('\t')
            if campos[0] == 'MSG':
                with self._lock:
                    self.mensagens.append((campos[1], campos[2], campos[3]))
            else:
                self.linhas.put(campos)
        self.linhas.put(['FIM'])

    def _proxima(self, segundos=30):
        try:
            return self.linhas.get(timeout=segundos)
        except queue.Empty:
            raise Falha('o programa não respondeu')

    def consulta(self, sql):
        self.p.stdin.write((sql.replace('\n', ' ') + '\n').encode('utf-8'))
        self.p.stdin.flush()
        linhas = []
        while True:
            c = self._proxima()
            if c[0] == 'ROW':
                linhas.append(tuple(c[1:]))
            elif c[0] == 'END':
                return linhas
            else:
                raise Falha('leitura "%s": %s' % (sql, c))

    def responde_sim(self):
        self.p.stdin.write(b'RESPONDE SIM\n')
        self.p.stdin.flush()

    def tira_mensagens(self):
        time.sleep(0.2)  # a message shown by the last action
        with self._lock:
            m, self.mensagens = self.mensagens, []
        return m

    def encerra(self):
        try:
            self.p.stdin.write(b'SAIR\n')
            self.p.stdin.flush()
            self.p.wait(20)
        except Exception:
            self.p.kill()


# ---------------------------------------------------------------- AT-SPI

def aplicacao():
    for a in pyatspi.Registry.getDesktop(0):
        if a is not None and a.name == 'janelas_acessiveis':
            return a
    return None


def acha(raiz, papel, nome=None):
    return pyatspi.findDescendant(raiz, lambda o: o is not None and o.getRoleName() == papel
                                  and (nome is None or o.name == nome))


def todos(raiz, papel):
    return pyatspi.findAllDescendants(raiz, lambda o: o is not None and o.getRoleName() == papel)


def faz(obj, acao):
    a = obj.queryAction()
    nomes = [a.getName(i) for i in range(a.nActions)]
    if acao not in nomes:
        raise Falha('"%s" (%s) não oferece a ação %s: %s' % (obj.name, obj.getRoleName(), acao, nomes))
    a.doAction(nomes.index(acao))


def habilitado(obj):
    return obj.getState().contains(pyatspi.STATE_ENABLED)


def aperta(raiz, nome):
    b = espera(lambda: acha(raiz, 'push button', nome), oque='botão "%s"' % nome)
    espera(lambda: habilitado(b), oque='botão "%s" habilitado' % nome)
    faz(b, 'Press')


def edita(jan, botao):
    """"Alterar" or "Inserir", then waits for edit mode ("Confirmar" usable)."""
    aperta(jan, botao)
    espera(lambda: habilitado(acha(jan, 'push button', 'Confirmar')), oque='modo de edição após ' + botao)


def volta(jan, botao):
    """"Confirmar" or "Cancelar", then waits for browse mode."""
    aperta(jan, botao)
    espera(lambda: not habilitado(acha(jan, 'push button', 'Confirmar')), oque='navegação após ' + botao)


def rotulado(raiz, papel, rotulo):
    """The control of a role whose label (the labelled-by relation, else its name) is `rotulo`."""
    for o in todos(raiz, papel):
        for r in o.getRelationSet():
            if r.getRelationType() == pyatspi.RELATION_LABELLED_BY and \
                    any(r.getTarget(i).name == rotulo for i in range(r.getNTargets())):
                return o
        if o.name == rotulo and papel != 'combo box':
            return o
    return None


def preenche(obj, texto):
    """Sets the text through the EditableText interface, as a screen reader does."""
    if not obj.queryEditableText().setTextContents(texto):
        raise Falha('EditableText recusou "%s" em "%s"' % (texto, obj.name))


def escolhe_na_lista(combo, item):
    alvo = espera(lambda: acha(combo, 'list item', item), oque='item "%s"' % item)
    faz(alvo, 'Toggle')
    espera(lambda: combo.name == item, oque='a lista mostrar "%s"' % item)


def janela(titulo):
    """The modal window whose title bar reads `titulo`."""
    def procura():
        app = aplicacao()
        for d in todos(app, 'dialog'):
            if acha(d, 'label', titulo):
                return d
        return None
    return espera(procura, 15, 'a janela "%s"' % titulo)


def fechada(titulo):
    espera(lambda: not any(acha(d, 'label', titulo) for d in todos(aplicacao(), 'dialog')),
           10, 'a janela "%s" fechar' % titulo)


def tabela(jan):
    return espera(lambda: acha(jan, 'table'), oque='a grade')


def celula(tab, linha, coluna):
    return tab.queryTable().getAccessibleAt(linha, coluna)


def linha_com(tab, coluna, texto):
    t = tab.queryTable()
    for i in range(t.nRows):
        if t.getAccessibleAt(i, coluna).name == texto:
            return i
    raise Falha('nenhuma linha com "%s" na coluna %d' % (texto, coluna))


def seleciona_linha(tab, linha):
    c = celula(tab, linha, 0)
    if not c.getState().contains(pyatspi.STATE_SELECTED):
        faz(c, 'Toggle')
    espera(lambda: celula(tab, linha, 0).getState().contains(pyatspi.STATE_SELECTED), oque='linha selecionada')


def edita_celula(tab, linha, coluna, texto):
    """Chooses the cell through its selection, opens its editor with one key
    (the text's first character, as a user starts typing) and sets the whole
    text through EditableText."""
    c = celula(tab, linha, coluna)
    if not c.getState().contains(pyatspi.STATE_SELECTED):
        faz(c, 'Toggle')
    espera(lambda: celula(tab, linha, coluna).getState().contains(pyatspi.STATE_SELECTED), oque='célula escolhida')
    focado.clear()
    pyatspi.Registry.generateKeyboardEvent(ord(texto[0]), None, pyatspi.KEY_SYM)
    # The cell's editor is no child of the grid on the bus: it is found as
    # the object that took the focus.
    editor = espera(lambda: bombeia() or (focado.get('obj') if focado.get('obj') is not None
                                          and focado['obj'].getRoleName() == 'text' else None),
                    oque='o editor da célula')
    preenche(editor, texto)


focado = {}


def ao_focar(evento):
    if evento.detail1 == 1:
        focado['obj'] = evento.source


def bombeia():
    """Delivers the bus events received so far (the focus listener)."""
    ctx = GLib.MainContext.default()
    while ctx.pending():
        ctx.iteration(False)


def tabela_inteira(prog, sql):
    return sorted(prog.consulta(sql))


# ---------------------------------------------------------------- the walk

class Caminhada:
    def __init__(self, prog):
        self.prog = prog
        self.relato = []
        self.falhas = []

    def confere(self, janela_, oque, obtido, esperado):
        ok = obtido == esperado
        self.relato.append('%s | %s | %s%s' % (janela_, oque, obtido, '' if ok else '  (esperado %s)' % (esperado,)))
        if not ok:
            self.falhas.append('%s: %s = %s, esperado %s' % (janela_, oque, obtido, esperado))

    def mensagens(self, janela_, oque, esperadas):
        if esperadas:  # a message shown by a press still on its way
            try:
                espera(lambda: len(self.prog.mensagens) >= len(esperadas), 5, 'mensagem')
            except Falha:
                pass
        m = self.prog.tira_mensagens()
        self.confere(janela_, 'mensagens após ' + oque, m, esperadas)

    def abre(self, botao, titulo):
        aperta(espera(aplicacao, oque='o programa no barramento'), botao)
        return janela(titulo)

    def sai(self, jan, titulo):
        aperta(jan, 'Sair (Esc)')
        fechada(titulo)

    # A window whose rows are typed in the grid, "Alterar" only.
    def grade(self, botao, titulo, tabela_sql, chave_coluna, chave, valores, leitura, esperado, descartado):
        antes = tabela_inteira(self.prog, tabela_sql)
        jan = self.abre(botao, titulo)
        tab = tabela(jan)
        linha = linha_com(tab, chave_coluna, chave)
        # "Cancelar" throws the values away, those already taken into the row
        # (Return) as well as the one still in its editor.
        seleciona_linha(tab, linha)
        edita(jan, 'Alterar')
        for i, (coluna, _) in enumerate(valores):
            edita_celula(tab, linha, coluna, descartado)
            if i == 0:
                pyatspi.Registry.generateKeyboardEvent(0xff0d, None, pyatspi.KEY_SYM)  # Return
                espera(lambda: celula(tab, linha, coluna).name == descartado, oque='o valor na grade')
        volta(jan, 'Cancelar')
        self.mensagens(botao, 'Cancelar', [])
        self.confere(botao, 'tabela após Cancelar', tabela_inteira(self.prog, tabela_sql), antes)
        # "Alterar", values set through the accessibility interface, "Confirmar".
        tab = tabela(jan)
        seleciona_linha(tab, linha)
        edita(jan, 'Alterar')
        for coluna, texto in valores:
            edita_celula(tab, linha, coluna, texto)
        volta(jan, 'Confirmar')
        self.mensagens(botao, 'Confirmar', [])
        self.confere(botao, 'lido: ' + leitura, self.prog.consulta(leitura), esperado)
        self.sai(jan, titulo)

    def unidades_padrao(self):
        botao, titulo = 'Org/Unid. Receitas', 'Unidades Orçamentárias padrão por Entidade'
        sql = 'SELECT EMPRESA, CODLO_TCE FROM TABEMPRESA'
        antes = tabela_inteira(self.prog, sql)
        # "Voltar" after a typed unit writes nothing.
        jan = self.abre(botao, titulo)
        tab = tabela(jan)
        linha = linha_com(tab, 0, '1')
        edita_celula(tab, linha, 2, '0102001')
        self.prog.responde_sim()
        aperta(jan, 'Voltar')
        fechada(titulo)
        self.mensagens(botao, 'Voltar', [('Atenção', 'Pergunta',
                                           'Existem alterações que não foram gravadas.\\rDeseja descartá-las?')])
        self.confere(botao, 'tabela após Voltar', tabela_inteira(self.prog, sql), antes)
        # "OK" writes the typed unit.
        jan = self.abre(botao, titulo)
        tab = tabela(jan)
        edita_celula(tab, linha_com(tab, 0, '1'), 2, '0103001')
        aperta(jan, 'OK')
        self.mensagens(botao, 'OK', [('VED-EV', 'Nenhum', 'Alteração Salva Com Sucesso!')])
        self.confere(botao, 'lido: CODLO_TCE da entidade 1',
                     self.prog.consulta('SELECT CODLO_TCE FROM TABEMPRESA WHERE EMPRESA = 1'), [('0103001',)])
        aperta(jan, 'Voltar')
        fechada(titulo)

    def publicacao(self):
        botao, titulo = 'Publ. RGF/RREO', 'Declaração de Publicação RGF/RREO'
        sql = 'SELECT TIPO, BIMESTRE, EXERCICIO, LOCAL, DATA FROM TCEAL_PUBL'
        antes = tabela_inteira(self.prog, sql)
        jan = self.abre(botao, titulo)
        tab = tabela(jan)
        seleciona_linha(tab, 0)
        edita(jan, 'Alterar')
        preenche(rotulado(jan, 'text', 'Local de Publicação'), 'Descartado')
        volta(jan, 'Cancelar')
        self.mensagens(botao, 'Cancelar', [])
        self.confere(botao, 'tabela após Cancelar', tabela_inteira(self.prog, sql), antes)

        edita(jan, 'Alterar')
        preenche(rotulado(jan, 'text', 'Local de Publicação'), 'Diário Oficial do Município')
        volta(jan, 'Confirmar')
        self.mensagens(botao, 'Confirmar (Alterar)', [])
        self.confere(botao, 'lido: LOCAL de RGF/1/2025',
                     self.prog.consulta("SELECT LOCAL FROM TCEAL_PUBL WHERE TIPO = 'RGF' AND BIMESTRE = 1"),
                     [('Diário Oficial do Município',)])

        edita(jan, 'Inserir')
        escolhe_na_lista(rotulado(jan, 'combo box', 'Tipo'), 'RREO')
        preenche(rotulado(jan, 'text', 'Bim.'), '2')
        preenche(rotulado(jan, 'text', 'Exerc.'), '2025')
        preenche(rotulado(jan, 'spin button', 'Data Publicação'), '31/05/2025')
        preenche(rotulado(jan, 'text', 'Local de Publicação'), 'Mural da Prefeitura')
        volta(jan, 'Confirmar')
        self.mensagens(botao, 'Confirmar (Inserir)', [])
        self.confere(botao, 'lido: RREO/2/2025',
                     self.prog.consulta("SELECT TIPO, BIMESTRE, EXERCICIO, LOCAL, DATA FROM TCEAL_PUBL "
                                        "WHERE TIPO = 'RREO' AND BIMESTRE = 2"),
                     [('RREO', '2', '2025', 'Mural da Prefeitura', '31/05/2025')])
        self.sai(jan, titulo)

    def cadastro_vinculos(self):
        botao, titulo = 'Cad. Vinculo', 'Cadastro de Vínculos do VED-EV'
        sql = ('SELECT GRUPO, SUBGRUPO, DESDOBRO, DESCRICAO, FINALIDADE, TIPO, VINCULO_TCE, TCE, ANO '
               'FROM TCEAL_VINCULO')
        antes = tabela_inteira(self.prog, sql)
        jan = self.abre(botao, titulo)
        tab = tabela(jan)
        tipo = lambda: rotulado(jan, 'combo box', 'Tipo')

        # A stored type the list does not offer is shown, and kept by a save.
        seleciona_linha(tab, linha_com(tab, 0, '001000000'))
        self.confere(botao, 'Tipo mostrado de 001000000', tipo().name, '1 - Não Vinculado')
        edita(jan, 'Alterar')
        self.mensagens(botao, 'Alterar de um vínculo do TCE',
                       [('Erro', 'Aviso', 'Vínculo definido pelo VED-EV!!!\\rSó poderá ser alterado o Tipo, '
                                          'Finalidade e Conta do Plano de Contas!')])
        preenche(rotulado(jan, 'text', 'Finalidade'), 'Recursos livres')
        volta(jan, 'Confirmar')
        self.mensagens(botao, 'Confirmar (tipo fora da lista)', [])
        self.confere(botao, 'lido: TIPO, FINALIDADE de 001000000',
                     self.prog.consulta("SELECT TIPO, FINALIDADE FROM TCEAL_VINCULO WHERE DESDOBRO = '000'"),
                     [('1 - Não Vinculado', 'Recursos livres')])

        # "Cancelar" after typing.
        tab = tabela(jan)
        seleciona_linha(tab, linha_com(tab, 0, '001000002'))
        edita(jan, 'Alterar')
        preenche(rotulado(jan, 'text', 'Descrição'), 'Descartada')
        escolhe_na_lista(tipo(), '2 - Estadual')
        volta(jan, 'Cancelar')
        self.mensagens(botao, 'Cancelar', [])
        agora = tabela_inteira(self.prog, sql)
        esperado = [tuple('Recursos livres' if (i == 4 and r[2] == '000') else v for i, v in enumerate(r))
                    for r in antes]
        self.confere(botao, 'tabela após Cancelar', agora, sorted(esperado))

        # "Alterar" of a user's code: type picked from the list, text set.
        tab = tabela(jan)
        seleciona_linha(tab, linha_com(tab, 0, '001000002'))
        edita(jan, 'Alterar')
        preenche(rotulado(jan, 'text', 'Descrição'), 'Do usuário, alterado')
        escolhe_na_lista(tipo(), '3 - Municipal')
        preenche(rotulado(jan, 'text', 'Conta PCASP 7211XX'), '72110000000000000')
        volta(jan, 'Confirmar')
        self.mensagens(botao, 'Confirmar (Alterar)', [])
        self.confere(botao, 'lido: DESCRICAO, TIPO, BALCO_TCE de 001000002',
                     self.prog.consulta("SELECT DESCRICAO, TIPO, BALCO_TCE FROM TCEAL_VINCULO WHERE DESDOBRO = '002'"),
                     [('Do usuário, alterado', '3 - Municipal', '72110000000000000')])

        # "Inserir": every field set through the accessibility interface.
        edita(jan, 'Inserir')
        preenche(rotulado(jan, 'text', 'Grupo'), '0010')
        preenche(rotulado(jan, 'text', 'SubGrupo'), '00')
        preenche(rotulado(jan, 'text', 'Desdobro'), '003')
        preenche(rotulado(jan, 'text', 'Descrição'), 'Criado pelo leitor de tela')
        escolhe_na_lista(tipo(), '2 - Estadual')
        preenche(rotulado(jan, 'text', 'Finalidade'), 'Convênio estadual')
        volta(jan, 'Confirmar')
        self.mensagens(botao, 'Confirmar (Inserir)', [])
        self.confere(botao, 'lido: vínculo inserido 0010.00.003',
                     self.prog.consulta("SELECT GRUPO, SUBGRUPO, DESDOBRO, DESCRICAO, TIPO, FINALIDADE, VINCULO_TCE, "
                                        "TCE, ANO FROM TCEAL_VINCULO WHERE DESDOBRO = '003'"),
                     [('0010', '00', '003', 'Criado pelo leitor de tela', '2 - Estadual', 'Convênio estadual',
                       '001000003', 'N', '2025')])
        self.sai(jan, titulo)

    def anda(self):
        self.publicacao()
        self.unidades_padrao()
        self.grade('Tipo Unid.Orçam.', 'Classificação do Identificador da Unidade Executora',
                   'SELECT CODLO, CODAUDESP FROM TABUNIDADE', 0, '0102001', [(2, '5')],
                   "SELECT CODAUDESP FROM TABUNIDADE WHERE CODLO = '0102001'", [('5',)], '9')
        self.grade('Tipo Conta Banc.', 'Classificação da Conta Bancária',
                   'SELECT CONTA, TIPO_AL, CLASS_AL FROM DESCON', 2, '1002', [(6, '2'), (7, '3')],
                   "SELECT TIPO_AL, CLASS_AL FROM DESCON WHERE CONTA = '1002'", [('2', '3')], '9')
        self.grade('Tipo Ficha Extra', 'Classificação da Extra',
                   'SELECT EXTRA, TIPO_TCE FROM EXTRA', 1, '20', [(4, '4')],
                   'SELECT TIPO_TCE FROM EXTRA WHERE EXTRA = 20', [('4',)], '7')
        self.cadastro_vinculos()
        self.grade('Vinculo VED/EV', 'Classificação do Vínculo do TCE com o Vínculo do TOLM',
                   'SELECT VINGRUPO, VINCODIGO, VINCULO_TCE FROM VINCODIGO', 0, '001', [(3, '001000002')],
                   "SELECT VINCULO_TCE FROM VINCODIGO WHERE VINGRUPO = '001'", [('001000002',)], '001000000')
        self.grade('Receitas Deduç.', 'Relacionamento das Receitas de Dedução',
                   'SELECT CODRE_REF, FICHA, COD_TCE FROM RECORC_DEDUCOES', 0, '9510.17.21.01.02',
                   [(4, '91710000000000')],
                   'SELECT COD_TCE FROM RECORC_DEDUCOES WHERE FICHA = 10', [('91710000000000',)],
                   '91720000000000')


def main():
    if len(sys.argv) < 2:
        print('uso: caminhada.py CAMINHO/janelas_acessiveis')
        return 2
    try:
        pyatspi.Registry.getDesktop(0).childCount
    except Exception as e:
        print('SKIP: o barramento de acessibilidade não respondeu: %s' % e)
        return SKIP
    inicio = time.monotonic()
    pyatspi.Registry.registerEventListener(ao_focar, 'object:state-changed:focused')
    prog = Programa(sys.argv[1])
    c = Caminhada(prog)
    try:
        espera(aplicacao, 30, 'o programa no barramento de acessibilidade')
        c.anda()
    except Falha as e:
        c.falhas.append('%s (mensagens pendentes: %s)' % (e, prog.tira_mensagens()))
    except Exception as e:  # a broken bus call: reported, never hidden
        c.falhas.append('%s: %s' % (type(e).__name__, e))
    finally:
        prog.encerra()
    print('janela | o quê | valor')
    for r in c.relato:
        print(r)
    print('%.1f s' % (time.monotonic() - inicio))
    if c.falhas:
        print('\nFALHAS:')
        for f in c.falhas:
            print('  ' + f)
        return 1
    return 0


if __name__ == '__main__':
    sys.exit(main())

<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="pt_BR" sourcelanguage="en">
<context>
    <name>ClientLibrary</name>
    <message>
        <source>not found</source>
        <translation>não encontrada</translation>
    </message>
    <message>
        <source>not a 64-bit Windows library</source>
        <translation>não é uma biblioteca do Windows de 64 bits</translation>
    </message>
    <message>
        <source>Windows error %1</source>
        <translation>erro %1 do Windows</translation>
    </message>
    <message>
        <source>older than MySQL 5.0 (%1)</source>
        <translation>anterior ao MySQL 5.0 (%1)</translation>
    </message>
    <message>
        <source>No MySQL client library could be loaded; tried %1</source>
        <translation>Nenhuma biblioteca cliente do MySQL pôde ser carregada; tentadas: %1</translation>
    </message>
</context>
<context>
    <name>Cluster</name>
    <message>
        <source> and </source>
        <translation> e </translation>
    </message>
    <message>
        <source>no address to try</source>
        <translation>nenhum endereço a tentar</translation>
    </message>
    <message>
        <source> Every member that takes clients must be reachable from this computer with the same user and database; where a node advertises &quot;AUTO&quot; or an address this computer does not reach it at (behind NAT, on another client port), set wsrep_node_incoming_address on that node to the host and port this computer reaches it at; nothing was written</source>
        <translation> Todo membro que atende clientes precisa ser alcançável a partir deste computador com o mesmo usuário e banco; onde um nó anuncia &quot;AUTO&quot; ou um endereço pelo qual este computador não o alcança (atrás de NAT, em outra porta de clientes), defina wsrep_node_incoming_address nesse nó com o host e a porta pelos quais este computador o alcança; nada foi gravado</translation>
    </message>
    <message>
        <source>The membership of the cluster changed every time the commission run looked for its members; nothing was written; run it again</source>
        <translation>Os membros do cluster mudaram a cada vez que o cálculo de comissões os procurou; nada foi gravado; execute-o novamente</translation>
    </message>
    <message>
        <source>The database server is a cluster node whose %1 reads &quot;%2&quot;, not a number: the commission run cannot tell the members of the cluster; nothing was written</source>
        <translation>O servidor de banco de dados é um nó de cluster cujo %1 é &quot;%2&quot;, não um número: o cálculo de comissões não consegue saber quais são os membros do cluster; nada foi gravado</translation>
    </message>
    <message>
        <source>The database server is a cluster node whose view of the cluster does not add up (wsrep_cluster_size %1, wsrep_local_index %2, wsrep_incoming_addresses &quot;%3&quot;): the commission run cannot tell the members of the cluster; nothing was written</source>
        <translation>O servidor de banco de dados é um nó de cluster cuja visão do cluster é incoerente (wsrep_cluster_size %1, wsrep_local_index %2, wsrep_incoming_addresses &quot;%3&quot;): o cálculo de comissões não consegue saber quais são os membros do cluster; nada foi gravado</translation>
    </message>
    <message>
        <source>The database server is a cluster node that is not ready to be written through (wsrep_ready %1, state %2, component %3): the commission run writes only through a synced node of the primary component; nothing was written</source>
        <translation>O servidor de banco de dados é um nó de cluster que não está pronto para gravação (wsrep_ready %1, estado %2, componente %3): o cálculo de comissões só grava por um nó sincronizado do componente primário; nada foi gravado</translation>
    </message>
    <message>
        <source>%1 (member %2)</source>
        <translation>%1 (membro %2)</translation>
    </message>
    <message>
        <source>%1 did not answer (%2)</source>
        <translation>%1 não respondeu (%2)</translation>
    </message>
    <message>
        <source>%1 answers as another server, not a member of this cluster</source>
        <translation>%1 responde como outro servidor, que não é membro deste cluster</translation>
    </message>
    <message>
        <source>%1 answers as another member</source>
        <translation>%1 responde como outro membro</translation>
    </message>
    <message>
        <source>number %1 of %2 (its name and uuid in mysql.wsrep_cluster_members</source>
        <translation>número %1 de %2 (seu nome e uuid em mysql.wsrep_cluster_members</translation>
    </message>
    <message>
        <source>, advertising &quot;%1&quot;)</source>
        <translation>, anunciando &quot;%1&quot;)</translation>
    </message>
    <message>
        <source>The commission run could not open a session on cluster members %1 to take its turn there: %2.</source>
        <translation>O cálculo de comissões não conseguiu abrir uma sessão nos membros do cluster %1 para tomar sua vez neles: %2.</translation>
    </message>
    <message>
        <source>The commission run could not open a session on cluster member %1 to take its turn there: %2.</source>
        <translation>O cálculo de comissões não conseguiu abrir uma sessão no membro do cluster %1 para tomar sua vez nele: %2.</translation>
    </message>
    <message>
        <source> (cluster node %1)</source>
        <translation> (nó do cluster %1)</translation>
    </message>
    <message>
        <source> (the run&apos;s own cluster node, member %1)</source>
        <translation> (o próprio nó do cluster do cálculo, membro %1)</translation>
    </message>
    <message>
        <source>The commission run lost its turn on cluster node %1 (the node ended the session that held it) and stopped; run it again</source>
        <translation>O cálculo de comissões perdeu sua vez no nó do cluster %1 (o nó encerrou a sessão que a detinha) e parou; execute-o novamente</translation>
    </message>
    <message>
        <source>A session the commission run opened to walk orders on %1 reached a server that is not a member holding the run&apos;s turn (%2); the run stopped; run it again</source>
        <translation>Uma sessão que o cálculo de comissões abriu para percorrer pedidos em %1 alcançou um servidor que não é um membro que detém a vez do cálculo (%2); o cálculo parou; execute-o novamente</translation>
    </message>
    <message>
        <source>the cluster&apos;s membership changed</source>
        <translation>os membros do cluster mudaram</translation>
    </message>
    <message>
        <source>another server, or a node outside the view</source>
        <translation>outro servidor, ou um nó fora da visão do cluster</translation>
    </message>
</context>
<context>
    <name>CommandLine</name>
    <message>
        <source>Displays this help and ends.</source>
        <translation>Mostra esta ajuda e termina.</translation>
    </message>
    <message>
        <source>Walks the closed orders of the month before the server&apos;s current one, whatever day ERP.INI names; for a run just after a month&apos;s end.</source>
        <translation>Percorre os pedidos encerrados do mês anterior ao mês atual do servidor, qualquer que seja o dia indicado no ERP.INI; para uma execução logo após o fim de um mês.</translation>
    </message>
    <message>
        <source>%1 is one of Qt&apos;s own options, which this program does not take</source>
        <translation>%1 é uma das opções do próprio Qt, que este programa não aceita</translation>
    </message>
    <message>
        <source> (name the platform in QT_QPA_PLATFORM instead)</source>
        <translation> (indique a plataforma em QT_QPA_PLATFORM)</translation>
    </message>
    <message>
        <source>unexpected argument: %1</source>
        <translation>argumento inesperado: %1</translation>
    </message>
    <message>
        <source>try &apos;--help&apos;</source>
        <translation>experimente &apos;--help&apos;</translation>
    </message>
    <message>
        <source>Generates the pending multi-level commissions of the closed orders in the ERP&apos;s database. Its settings are the section TAVREL of ERP.INI beside the program; besides the options below it takes no argument.</source>
        <translation>Gera as comissões multinível pendentes dos pedidos encerrados no banco de dados do ERP. Suas configurações são a seção TAVREL do ERP.INI ao lado do programa; além das opções abaixo, não aceita argumentos.</translation>
    </message>
    <message>
        <source>Reads as a run does and writes nothing, neither rows nor ERP.INI; the summary line tells what a run would write and replace.</source>
        <translation>Lê como um cálculo lê e não grava nada, nem linhas nem o ERP.INI; a linha de resumo diz o que um cálculo gravaria e substituiria.</translation>
    </message>
    <message>
        <source>Writes one CSV line per decision of the run (or of the preview) into &lt;file&gt;, replacing it when the run ends.</source>
        <translation>Grava uma linha CSV por decisão do cálculo (ou da prévia) em &lt;arquivo&gt;, substituindo-o quando o cálculo termina.</translation>
    </message>
    <message>
        <source>file</source>
        <translation>arquivo</translation>
    </message>
    <message>
        <source>Walks the orders on N sessions side by side (1 to 64; default 1, or sessions=N in the [tavrel] group of the client option files); for a server far away.</source>
        <translation>Percorre os pedidos em N sessões lado a lado (de 1 a 64; padrão 1, ou sessions=N no grupo [tavrel] dos arquivos de opções do cliente); para um servidor distante.</translation>
    </message>
    <message>
        <source>%1 needs a number of sessions after it (1 to 64)</source>
        <translation>%1 precisa de um número de sessões depois dele (de 1 a 64)</translation>
    </message>
    <message>
        <source>%1 is &apos;%2&apos;: it must be a whole number of sessions from 1 to %3; the run is not started</source>
        <translation>%1 é &apos;%2&apos;: deve ser um número inteiro de sessões de 1 a %3; o cálculo não é iniciado</translation>
    </message>
</context>
<context>
    <name>Database</name>
    <message>
        <source>Out of memory while connecting to the database</source>
        <translation>Memória esgotada ao conectar ao banco de dados</translation>
    </message>
    <message>
        <source>Not connected to the database</source>
        <translation>Não conectado ao banco de dados</translation>
    </message>
    <message>
        <source>The database client library lost the columns of a result</source>
        <translation>A biblioteca cliente do banco de dados perdeu as colunas de um resultado</translation>
    </message>
    <message>
        <source>The database client library lost the lengths of a row</source>
        <translation>A biblioteca cliente do banco de dados perdeu os tamanhos de uma linha</translation>
    </message>
    <message>
        <source>The database client library refused the option %1</source>
        <translation>A biblioteca cliente do banco de dados recusou a opção %1</translation>
    </message>
    <message>
        <source>TLS is asked for by %1, but the client library%2 cannot insist on TLS before it sends the login; the run does not connect (libmariadb.dll can)</source>
        <translation>TLS é exigido por %1, mas a biblioteca cliente%2 não consegue exigir TLS antes de enviar o login; o cálculo não se conecta (a libmariadb.dll consegue)</translation>
    </message>
    <message>
        <source>the server&apos;s wait could not be ended (%1) and ends by itself at its bound</source>
        <translation>a espera do servidor não pôde ser encerrada (%1) e termina sozinha no seu limite</translation>
    </message>
    <message>
        <source>Value %1 of field &apos;%2&apos; is out of range for a whole number</source>
        <translation>O valor %1 do campo &apos;%2&apos; está fora do intervalo de um número inteiro</translation>
    </message>
</context>
<context>
    <name>OptionFiles</name>
    <message>
        <source>an option before the first [group]</source>
        <translation>uma opção antes do primeiro [grupo]</translation>
    </message>
    <message>
        <source>the line is no option (a name, or name=value)</source>
        <translation>a linha não é uma opção (um nome, ou nome=valor)</translation>
    </message>
    <message>
        <source>&apos;!includedir&apos; names no folder</source>
        <translation>&apos;!includedir&apos; não indica nenhuma pasta</translation>
    </message>
    <message>
        <source>&apos;!include&apos; names no file</source>
        <translation>&apos;!include&apos; não indica nenhum arquivo</translation>
    </message>
    <message>
        <source>1, on or true, or 0, off or false</source>
        <translation>1, on ou true, ou 0, off ou false</translation>
    </message>
    <message>
        <source>DISABLED, PREFERRED, REQUIRED, VERIFY_CA or VERIFY_IDENTITY</source>
        <translation>DISABLED, PREFERRED, REQUIRED, VERIFY_CA ou VERIFY_IDENTITY</translation>
    </message>
    <message>
        <source>it reads a bare name on a last line without a line end as 0</source>
        <translation>ela lê como 0 um nome sem valor numa última linha sem fim de linha</translation>
    </message>
    <message>
        <source>it reads the value as a number, and this one as 0</source>
        <translation>ela lê o valor como número, e este como 0</translation>
    </message>
    <message>
        <source>Option file %1, line %2: </source>
        <translation>Arquivo de opções %1, linha %2: </translation>
    </message>
    <message>
        <source>the group name &apos;%1&apos; has no closing &apos;]&apos;</source>
        <translation>o nome de grupo &apos;%1&apos; não tem o &apos;]&apos; de fechamento</translation>
    </message>
    <message>
        <source>the folder %1 of &apos;!includedir&apos; cannot be read (%2)</source>
        <translation>a pasta %1 de &apos;!includedir&apos; não pode ser lida (%2)</translation>
    </message>
    <message>
        <source>%1 in %2 is &apos;%3&apos;: it must be a whole number of seconds from 1 to %4</source>
        <translation>%1 em %2 é &apos;%3&apos;: deve ser um número inteiro de segundos de 1 a %4</translation>
    </message>
    <message>
        <source>%1 in %2, line %3</source>
        <translation>%1 em %2, linha %3</translation>
    </message>
    <message>
        <source>%1 in %2, line %3 is &apos;%4&apos;: it takes %5</source>
        <translation>%1 em %2, linha %3 é &apos;%4&apos;: aceita %5</translation>
    </message>
    <message>
        <source>%1 switches the client library&apos;s certificate check off (%2), and without it the library would log in without TLS; TLS is asked for by %3, so the run does not connect</source>
        <translation>%1 desliga a verificação de certificado da biblioteca cliente (%2), e sem ela a biblioteca faria o login sem TLS; TLS é exigido por %3, por isso o cálculo não se conecta</translation>
    </message>
    <message>
        <source>sessions in %1 is &apos;%2&apos;: it must be a whole number of sessions from 1 to %3</source>
        <translation>sessions em %1 é &apos;%2&apos;: deve ser um número inteiro de sessões de 1 a %3</translation>
    </message>
</context>
<context>
    <name>QCommandLineParser</name>
    <message>
        <source>Usage: %1</source>
        <translation>Uso: %1</translation>
    </message>
    <message>
        <source>Options:</source>
        <translation>Opções:</translation>
    </message>
    <message>
        <source>Displays version information.</source>
        <translation>Mostra a versão.</translation>
    </message>
    <message>
        <source>Unknown option &apos;%1&apos;.</source>
        <translation>Opção desconhecida &apos;%1&apos;.</translation>
    </message>
    <message>
        <source>Unknown options: %1.</source>
        <translation>Opções desconhecidas: %1.</translation>
    </message>
    <message>
        <source>[options]</source>
        <translation>[opções]</translation>
    </message>
</context>
<context>
    <name>Report</name>
    <message>
        <source>HOST is empty in section [%1] of %2</source>
        <translation>HOST está vazio na seção [%1] de %2</translation>
    </message>
    <message>
        <source>the display cannot be opened (%1); the run goes on without a window</source>
        <translation>a tela não pode ser aberta (%1); o cálculo continua sem janela</translation>
    </message>
    <message>
        <source> and </source>
        <translation> e </translation>
    </message>
    <message>
        <source>%1 was used in lower case (its box holds small letters only), where ERP.INI has capitals</source>
        <translation>%1 foi usado em minúsculas (seu campo só guarda letras minúsculas), onde o ERP.INI tem maiúsculas</translation>
    </message>
    <message>
        <source>%1 were used in lower case (their boxes hold small letters only), where ERP.INI has capitals</source>
        <translation>%1 foram usados em minúsculas (seus campos só guardam letras minúsculas), onde o ERP.INI tem maiúsculas</translation>
    </message>
    <message>
        <source>complete</source>
        <translation>concluído</translation>
    </message>
    <message>
        <source>complete with failures</source>
        <translation>concluído com falhas</translation>
    </message>
    <message>
        <source>not started</source>
        <translation>não iniciado</translation>
    </message>
    <message>
        <source>no connection</source>
        <translation>sem conexão</translation>
    </message>
    <message>
        <source>setting cannot be used</source>
        <translation>configuração inutilizável</translation>
    </message>
    <message>
        <source>stopped on request</source>
        <translation>interrompido a pedido</translation>
    </message>
    <message>
        <source>stopped</source>
        <translation>interrompido</translation>
    </message>
    <message>
        <source>%1: %2 orders walked, %3 commission rows written, %4 levels left alone (finalised row), %5 failures reported, %6 s; %7</source>
        <translation>%1: %2 pedidos percorridos, %3 linhas de comissão gravadas, %4 níveis mantidos (linha finalizada), %5 falhas relatadas, %6 s; %7</translation>
    </message>
    <message>
        <source>the month before the server&apos;s current one</source>
        <translation>o mês anterior ao mês atual do servidor</translation>
    </message>
    <message>
        <source>month %1</source>
        <translation>mês %1</translation>
    </message>
    <message>
        <source>day %1</source>
        <translation>dia %1</translation>
    </message>
    <message>
        <source>the server&apos;s current month</source>
        <translation>o mês atual do servidor</translation>
    </message>
    <message>
        <source>&apos;%1&apos; (refused)</source>
        <translation>&apos;%1&apos; (recusado)</translation>
    </message>
    <message>
        <source>any</source>
        <translation>qualquer</translation>
    </message>
    <message>
        <source>unreadable</source>
        <translation>ilegível</translation>
    </message>
    <message>
        <source>period: %1, movement type: %2, settings: %3</source>
        <translation>período: %1, tipo de movimento: %2, configurações: %3</translation>
    </message>
    <message>
        <source>HOST is empty in section [%1] of %2: the run is not started</source>
        <translation>HOST está vazio na seção [%1] de %2: o cálculo não é iniciado</translation>
    </message>
    <message>
        <source>%1 at order %2 after %3 orders walked</source>
        <translation>%1 no pedido %2 após %3 pedidos percorridos</translation>
    </message>
    <message>
        <source>%1 after %2 orders walked</source>
        <translation>%1 após %2 pedidos percorridos</translation>
    </message>
    <message>
        <source>the report %1 cannot be created: %2; the run is not started</source>
        <translation>o relatório %1 não pode ser criado: %2; o cálculo não é iniciado</translation>
    </message>
    <message>
        <source>The report %1 could not be written: %2</source>
        <translation>O relatório %1 não pôde ser gravado: %2</translation>
    </message>
    <message>
        <source>preview, %1: %2 orders walked, %3 commission rows would be written, %4 pending rows would be replaced, %5 levels would be left alone (finalised row), total comissao %6, %7 failures reported, %8 s; %9</source>
        <translation>prévia, %1: %2 pedidos percorridos, %3 linhas de comissão seriam gravadas, %4 linhas pendentes seriam substituídas, %5 níveis seriam mantidos (linha finalizada), total de comissao %6, %7 falhas relatadas, %8 s; %9</translation>
    </message>
    <message>
        <source>%1 orders walked again, </source>
        <translation>%1 pedidos percorridos novamente, </translation>
    </message>
</context>
<context>
    <name>Run</name>
    <message>
        <source>Stopped on request</source>
        <translation>Interrompido a pedido</translation>
    </message>
    <message>
        <source>the order statement</source>
        <translation>a consulta dos pedidos</translation>
    </message>
    <message>
        <source>a session that has released it since</source>
        <translation>uma sessão que já a liberou</translation>
    </message>
    <message>
        <source>Unknown failure</source>
        <translation>Falha desconhecida</translation>
    </message>
    <message>
        <source>the run lock</source>
        <translation>a trava do cálculo</translation>
    </message>
    <message>
        <source>Stopped on request; %1</source>
        <translation>Interrompido a pedido; %1</translation>
    </message>
    <message>
        <source> (TLS is asked for by %1)</source>
        <translation> (TLS é exigido por %1)</translation>
    </message>
    <message>
        <source>Stopped on request%1 after %2 of %3 orders; the others were not walked</source>
        <translation>Interrompido a pedido%1 após %2 de %3 pedidos; os demais não foram percorridos</translation>
    </message>
    <message>
        <source>Stopped on request%1 while %2; nothing was written</source>
        <translation>Interrompido a pedido%1 ao %2; nada foi gravado</translation>
    </message>
    <message>
        <source>the statements of order %1</source>
        <translation>os comandos do pedido %1</translation>
    </message>
    <message>
        <source>session %1</source>
        <translation>sessão %1</translation>
    </message>
    <message>
        <source>, user %1, host %2, %3 for %4 s</source>
        <translation>, usuário %1, host %2, %3 há %4 s</translation>
    </message>
    <message>
        <source>Another commission run holds the lock on this database (%1); this run waited %2 s and stops without writing anything</source>
        <translation>Outro cálculo de comissões detém a trava deste banco de dados (%1); este cálculo esperou %2 s e para sem gravar nada</translation>
    </message>
    <message>
        <source>No reply from the database server within %1 s (connect-timeout) while connecting to %2; nothing was written (%3)</source>
        <translation>Sem resposta do servidor de banco de dados em %1 s (connect-timeout) ao conectar a %2; nada foi gravado (%3)</translation>
    </message>
    <message>
        <source>No reply from the database server within %1 s (read-timeout) while waiting for %2; the run stopped and closed its session, and nothing was written (%3)</source>
        <translation>Sem resposta do servidor de banco de dados em %1 s (read-timeout) ao aguardar %2; o cálculo parou e fechou sua sessão, e nada foi gravado (%3)</translation>
    </message>
    <message>
        <source>No reply from the database server within %1 s (read-timeout) while waiting for %2; the run stopped and closed its session, which releases its run lock once the server hears of it (%3)</source>
        <translation>Sem resposta do servidor de banco de dados em %1 s (read-timeout) ao aguardar %2; o cálculo parou e fechou sua sessão, o que libera sua trava assim que o servidor souber disso (%3)</translation>
    </message>
    <message>
        <source>connecting to %1</source>
        <translation>conectar a %1</translation>
    </message>
    <message>
        <source>waiting for %1</source>
        <translation>aguardar %1</translation>
    </message>
    <message>
        <source>%1 for order %2, sponsor %3, level %4; that level wrote nothing</source>
        <translation>%1 do pedido %2, patrocinador %3, nível %4; esse nível não gravou nada</translation>
    </message>
    <message>
        <source>the finalised-row check</source>
        <translation>a verificação de linha finalizada</translation>
    </message>
    <message>
        <source>the pending-row deletion</source>
        <translation>a exclusão das linhas pendentes</translation>
    </message>
    <message>
        <source>the pending-row count</source>
        <translation>a contagem das linhas pendentes</translation>
    </message>
    <message>
        <source>the client library cannot serve sessions on several threads at once; the orders are walked on one session</source>
        <translation>a biblioteca cliente não consegue atender sessões em várias threads ao mesmo tempo; os pedidos são percorridos em uma sessão</translation>
    </message>
    <message>
        <source>the session&apos;s first statements</source>
        <translation>os primeiros comandos da sessão</translation>
    </message>
    <message>
        <source>The commission run lost its turn: the server ended the run&apos;s own session, which held the run lock, and the run stopped; run it again</source>
        <translation>O cálculo de comissões perdeu sua vez: o servidor encerrou a própria sessão do cálculo, que detinha a trava do cálculo, e o cálculo parou; execute-o novamente</translation>
    </message>
</context>
<context>
    <name>Settings</name>
    <message>
        <source>a whole number from -2147483648 to 2147483647</source>
        <translation>um número inteiro de -2147483648 a 2147483647</translation>
    </message>
    <message>
        <source>a port number from 1 to 65535, or 0 for the client library&apos;s default</source>
        <translation>um número de porta de 1 a 65535, ou 0 para o padrão da biblioteca cliente</translation>
    </message>
    <message>
        <source>a day as dd/mm/yyyy, or nothing for the current month</source>
        <translation>um dia no formato dd/mm/aaaa, ou nada para o mês atual</translation>
    </message>
    <message>
        <source>PORTA is empty</source>
        <translation>PORTA está vazio</translation>
    </message>
    <message>
        <source>The character &apos;%1&apos; cannot be stored in ERP.INI, which is written in %2</source>
        <translation>O caractere &apos;%1&apos; não pode ser gravado no ERP.INI, que está escrito em %2</translation>
    </message>
    <message>
        <source>%1: &apos;%2&apos; is not %3</source>
        <translation>%1: &apos;%2&apos; não é %3</translation>
    </message>
    <message>
        <source>PORTA is &apos;%1&apos;</source>
        <translation>PORTA é &apos;%1&apos;</translation>
    </message>
    <message>
        <source>%1 in section [%2] of %3: the connection needs %4</source>
        <translation>%1 na seção [%2] de %3: a conexão precisa de %4</translation>
    </message>
</context>
<context>
    <name>SettingsFile</name>
    <message>
        <source>the file is write-protected</source>
        <translation>o arquivo está protegido contra gravação</translation>
    </message>
    <message>
        <source>ASCII (tavrel does not write this system&apos;s ANSI code page)</source>
        <translation>ASCII (o tavrel não grava na página de código ANSI deste sistema)</translation>
    </message>
    <message>
        <source>Windows error %1</source>
        <translation>erro %1 do Windows</translation>
    </message>
    <message>
        <source>Unable to read %1: %2</source>
        <translation>Não foi possível ler %1: %2</translation>
    </message>
    <message>
        <source>a line break in the value of %1</source>
        <translation>uma quebra de linha no valor de %1</translation>
    </message>
    <message>
        <source>: the file is in %1, which has no &apos;%2&apos;</source>
        <translation>: o arquivo está em %1, que não tem &apos;%2&apos;</translation>
    </message>
    <message>
        <source>ASCII (tavrel does not write this system&apos;s ANSI code page, %1)</source>
        <translation>ASCII (o tavrel não grava na página de código ANSI deste sistema, %1)</translation>
    </message>
</context>
<context>
    <name>VirtualStore</name>
    <message>
        <source>tavrel reads %1, the file beside it, which does not exist, not the copy %2: there Windows keeps for this user what programs without a manifest, such as older ERPs, write under %3; tavrel sees the file itself (see README.txt)</source>
        <translation>o tavrel lê %1, o arquivo ao seu lado, que não existe, e não a cópia %2: ali o Windows guarda, para este usuário, o que programas sem manifesto, como ERPs mais antigos, gravam em %3; o tavrel vê o próprio arquivo (veja o README.txt)</translation>
    </message>
    <message>
        <source>tavrel reads %1, the file beside it, not the newer copy %2: there Windows keeps for this user what programs without a manifest, such as older ERPs, write under %3; tavrel sees the file itself (see README.txt)</source>
        <translation>o tavrel lê %1, o arquivo ao seu lado, e não a cópia mais nova %2: ali o Windows guarda, para este usuário, o que programas sem manifesto, como ERPs mais antigos, gravam em %3; o tavrel vê o próprio arquivo (veja o README.txt)</translation>
    </message>
</context>
</TS>

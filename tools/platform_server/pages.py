"""HTML of the sample pages.  Every function takes the server's base address
(scheme, host and port) and returns the page as text; values that come from a
request are escaped here, before they reach the markup."""

from html import escape

_HEAD = """<!DOCTYPE html>
<html><head><meta charset="utf-8">
<meta http-equiv="X-UA-Compatible" content="IE=edge">
<title>{title}</title>
<style>
html,body{{margin:0;padding:0;font:12px "Microsoft YaHei","微软雅黑",Arial,sans-serif;}}
a{{color:#7fc4ff;text-decoration:none;}} a:hover{{text-decoration:underline;}}
{style}
</style></head>
"""


def _page(title, style, body):
    return _HEAD.format(title=escape(title), style=style) + body + "</html>\n"


# The login window keys out RGB(254, 254, 254), so the page's empty area shows
# the launcher's background art.  Nothing is drawn directly on that colour:
# anti-aliased text or rounded corners over it would blend into near-white
# pixels that are not keyed out and show as a light fringe.  All text lives on
# the dark, square-cornered card.
_LOGIN_STYLE = """
html,body{width:609px;height:301px;overflow:hidden;background:#fefefe;}
#card{position:absolute;left:290px;top:12px;width:300px;height:276px;
  background:#18222d;border:1px solid #3a4d61;color:#d8e2ec;}
#bar{height:30px;line-height:30px;padding:0 10px;background:#22303f;
  border-bottom:1px solid #3a4d61;font-size:13px;font-weight:bold;color:#f3c969;}
#bar .tool{float:right;margin-left:6px;width:22px;height:20px;margin-top:5px;
  line-height:18px;text-align:center;border:1px solid #4a5f75;background:#2b3b4c;
  color:#d8e2ec;cursor:pointer;font-weight:normal;}
#bar .tool:hover{background:#3d5166;}
form{margin:0;padding:12px 18px 0 18px;}
.row{margin-bottom:9px;}
.row label{display:inline-block;width:44px;color:#9fb1c3;}
.row select,.row input{width:200px;height:24px;padding:0 4px;border:1px solid #4a5f75;
  background:#0f171f;color:#eef3f8;font:12px "Microsoft YaHei","微软雅黑",Arial;}
#go{width:248px;height:32px;margin-top:2px;border:1px solid #c9962e;background:#e2a93b;
  color:#1b1204;font:bold 14px "Microsoft YaHei","微软雅黑",Arial;cursor:pointer;}
#go:hover{background:#f0bb52;}
#error{height:16px;color:#ff8a7a;padding:0 18px;}
#others{padding:4px 18px;color:#9fb1c3;}
#others a{margin-left:8px;}
"""

_LOGIN_BODY = """<body>
<div id="card">
 <div id="bar">Caldrevan 账号登录
  <span class="tool" title="退出" onclick="sendCommand('app://exitgame')">×</span>
  <span class="tool" title="最小化" onclick="sendCommand('app://minimize')">—</span>
 </div>
 <form id="login" onsubmit="return startGame();">
  <div class="row"><label for="server">服务器</label><select id="server">
   <option value="S1" data-middle="电信》一区">1服 电信一区</option>
   <option value="S12" data-middle="双线》二区" selected>12服 双线二区</option>
   <option value="S23" data-middle="网通》三区">23服 网通三区</option>
  </select></div>
  <div class="row"><label for="account">账号</label><input id="account" maxlength="20"></div>
  <div class="row"><label for="password">密码</label><input id="password" type="password" maxlength="32"></div>
  <input id="go" type="submit" value="进入游戏">
 </form>
 <div id="error"></div>
 <div id="others">其他方式登录<a id="qq" href="{base}/qq.aspx?game=ef&amp;from=dlq">QQ账号登录</a></div>
</div>
<script type="text/javascript">
var GAME_PAGE = '{base}/games/ef/play.htm';
// The launcher decodes the account field in a 256-byte buffer.
var MAX_FIELD = 255;

// The launcher reads these addresses instead of loading them.
function sendCommand(address) {{
  window.location.href = address;
}}

function accountField(server, middle, account) {{
  return server + '服-' + middle + '-' + account;
}}

// The account field is percent-encoded UTF-8, so a '|' typed in the account
// cannot split the address.
function loadGameAddress(field, gamePage) {{
  return 'app://loadgame|' + encodeURIComponent(field) + '|' + gamePage;
}}

function showError(text) {{
  document.getElementById('error').innerHTML = text;
  return false;
}}

function startGame() {{
  var select = document.getElementById('server');
  var option = select.options[select.selectedIndex];
  var account = document.getElementById('account').value.replace(/^\\s+|\\s+$/g, '');
  if (account === '') return showError('请输入账号');
  if (document.getElementById('password').value === '') return showError('请输入密码');
  var field = accountField(option.value, option.getAttribute('data-middle'), account);
  if (encodeURIComponent(field).length > MAX_FIELD) return showError('账号过长');
  var page = GAME_PAGE + '?server=' + encodeURIComponent(option.value) +
             '&account=' + encodeURIComponent(account);
  window.location.href = loadGameAddress(field, page);
  return false;
}}
</script>
</body>
"""


def login_page(base):
    return _page("Caldrevan 登录", _LOGIN_STYLE, _LOGIN_BODY.format(base=escape(base)))


_DARK_STYLE = """
body{background:#101820;color:#d8e2ec;}
#top{height:36px;line-height:36px;padding:0 16px;background:#1c2835;
  border-bottom:1px solid #34475a;font-size:14px;font-weight:bold;color:#f3c969;}
#top .who{float:right;font-weight:normal;font-size:12px;color:#9fb1c3;}
.main{padding:18px;}
.panel{border:1px solid #34475a;background:#17222d;padding:14px;margin-bottom:14px;}
.btn{display:inline-block;padding:6px 14px;border:1px solid #c9962e;background:#e2a93b;
  color:#1b1204;font-weight:bold;}
.btn:hover{background:#f0bb52;text-decoration:none;}
.card{display:inline-block;width:200px;margin:0 14px 14px 0;vertical-align:top;}
.card h3{margin:0 0 8px 0;color:#f3c969;font-size:14px;}
.stage{height:360px;background:#0a1016;border:1px solid #34475a;text-align:center;
  line-height:360px;color:#5f7489;font-size:18px;}
"""


def game_page(base, server, account):
    who = escape("%s %s" % (server, account)) if account else ""
    body = """<body>
<div id="top">Caldrevan<span class="who">{who}</span></div>
<div class="main">
 <div class="panel">
  <a class="btn" id="entergame" href="app://entergame|parvex|{base}/parvex/download.htm">启动Parvex客户端</a>
  &nbsp; <a id="entergame-plain" href="app://entergame|parvex">Parvex客户端（官网下载）</a>
 </div>
 <div class="stage" id="stage">游戏场景载入中……</div>
</div>
</body>
""".format(who=who, base=escape(base))
    return _page("Caldrevan", _DARK_STYLE, body)


def hall_page(base):
    body = """<body>
<div id="top">Vintro游戏大厅</div>
<div class="main">
 <div class="card panel"><h3>Caldrevan</h3><p>魔幻题材网页游戏，即开即玩。</p>
  <a class="btn" href="{base}/games/ef/play.htm">进入游戏</a></div>
 <div class="card panel"><h3>Parvex客户端</h3><p>更快的登录，更稳定的连接。</p>
  <a class="btn" id="entergame" href="app://entergame|parvex|{base}/parvex/download.htm">启动客户端</a></div>
</div>
</body>
""".format(base=escape(base))
    return _page("Vintro游戏大厅", _DARK_STYLE, body)


def parvex_home(base):
    body = """<body>
<div id="top">Parvex</div>
<div class="main">
 <div class="panel"><h3>Parvex登录器</h3><p>一个客户端，畅玩Vintro全部游戏。</p>
  <a class="btn" id="download" href="{base}/download/Parvex.exe">立即下载</a></div>
</div>
</body>
""".format(base=escape(base))
    return _page("Parvex", _DARK_STYLE, body)


def notice_detail(base):
    body = """<body>
<div id="top">Caldrevan 公告</div>
<div class="main"><div class="panel">
 <h3>新服“星落平原”今日开放</h3>
 <p>新服开放期间登录即送坐骑礼包，详情请进入游戏查看。</p>
 <a class="btn" href="{base}/games/ef/play.htm">进入游戏</a>
</div></div>
</body>
""".format(base=escape(base))
    return _page("Caldrevan 公告", _DARK_STYLE, body)


def qq_authorize_page(callback):
    body = """<body>
<div id="top">QQ登录</div>
<div class="main"><div class="panel">
 <p>Caldrevan 将获得您的昵称、头像信息。</p>
 <a class="btn" id="authorize" href="{callback}">授权并登录</a>
</div></div>
</body>
""".format(callback=escape(callback))
    return _page("QQ登录 - 授权", _DARK_STYLE, body)


def qq_callback_page(logged_in):
    text = "登录成功，请稍候……" if logged_in else "授权失败，请重新登录。"
    body = '<body>\n<div id="top">QQ登录</div>\n<div class="main"><div class="panel">' \
           '<p id="result">%s</p></div></div>\n</body>\n' % text
    return _page("QQ登录", _DARK_STYLE, body)

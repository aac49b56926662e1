// The files behind the sample artifacts of demo mode. The chart page tries to reach the network
// once and says what happened, so a person sees the sandbox at work.

#include "ArtifactFiles.h"

namespace ArtifactFiles {
namespace {

constexpr const char* chartPage = R"page(<!doctype html>
<html><head><meta charset="utf-8"><style>
body{font:13px system-ui,sans-serif;margin:16px;color:#24292f}
h1{font-size:15px;margin:0 0 4px}p{margin:0 0 10px;color:#6a707a}#net{font-size:11px;color:#6a707a}
</style></head><body>
<h1>Sign-in attempts per minute</h1>
<p>Grey: before &middot; Green: with the lockout</p>
<canvas id="c" height="260"></canvas>
<div id="net">Network: checking&hellip;</div>
<script>
const before=[42,58,61,77,93,120,140,162,171,188], after=[40,44,38,22,14,11,9,9,8,7];
let outcome='checking\u2026', drawnAt=0;
function draw(){
  const c=document.getElementById('c'), w=Math.max(240,Math.min(560,innerWidth-40));
  c.width=w; drawnAt=w;
  const g=c.getContext('2d'), plot=230, step=w/10, bar=Math.max(6,step*0.38);
  g.clearRect(0,0,w,260); g.strokeStyle='#e2e4e8';
  for(let i=0;i<5;i++){const y=10+i*plot/4; g.beginPath(); g.moveTo(0,y); g.lineTo(w,y); g.stroke();}
  for(let i=0;i<10;i++){
    const x=i*step+(step-2*bar-2)/2;
    g.fillStyle='#c4c8cf'; g.fillRect(x,240-before[i]/200*plot,bar,before[i]/200*plot);
    g.fillStyle='#14a866'; g.fillRect(x+bar+2,240-after[i]/200*plot,bar,after[i]/200*plot);
  }
  status();
}
function status(){document.getElementById('net').textContent='Network: '+outcome+' \u00b7 drawn at '+drawnAt+'px by this page\'s script';}
addEventListener('resize',draw); draw();
fetch('https://example.com/lockout-stats').then(r=>{outcome='reached '+new URL(r.url).hostname;status();},()=>{outcome='blocked (sandboxed)';status();});
</script></body></html>
)page";

constexpr const char* flowDrawing = R"page(<svg xmlns="http://www.w3.org/2000/svg" width="520" height="120" viewBox="0 0 520 120" font-family="system-ui,sans-serif" font-size="13">
<defs><marker id="a" markerWidth="8" markerHeight="8" refX="7" refY="4" orient="auto"><path d="M0,0 L8,4 L0,8 z" fill="#6a707a"/></marker></defs>
<rect x="10" y="35" width="140" height="50" rx="8" fill="#f1f2f4" stroke="#8a909a"/><text x="80" y="65" text-anchor="middle">5 wrong passwords</text>
<rect x="190" y="35" width="140" height="50" rx="8" fill="#fbe9e9" stroke="#d14343"/><text x="260" y="65" text-anchor="middle">Locked 15 min</text>
<rect x="370" y="35" width="140" height="50" rx="8" fill="#e6f6ee" stroke="#14a866"/><text x="440" y="65" text-anchor="middle">Try again</text>
<line x1="150" y1="60" x2="188" y2="60" stroke="#6a707a" marker-end="url(#a)"/><line x1="330" y1="60" x2="368" y2="60" stroke="#6a707a" marker-end="url(#a)"/>
</svg>
)page";

constexpr const char* thresholdNotes = R"page(## Lockout thresholds

What the sign-in lockout counts, and when it lets people back in.

| Setting | Limit | Applies to |
|:--|:-:|--:|
| `max_attempts` | **5** | each account |
| `window` | 10 min, rolling | each account |
| `lockout` | **15 min** | after the 5th miss |
| `ip_burst` | 30 / min | each IP, any account |

Unlocking early takes an admin, through `bin/unlock`.
)page";

constexpr const char* chartPath = "/attachments/00000000-0000-4000-8000-0000000a0001/lockout-chart.html";
constexpr const char* flowPath = "/attachments/00000000-0000-4000-8000-0000000a0002/lockout-flow.svg";
constexpr const char* notesPath = "/attachments/00000000-0000-4000-8000-0000000a0003/lockout-thresholds.md";

} // namespace

const std::map<std::string, QByteArray>& demoFiles()
{
    static const std::map<std::string, QByteArray> files{
        {chartPath, QByteArray(chartPage)}, {flowPath, QByteArray(flowDrawing)}, {notesPath, QByteArray(thresholdNotes)}};
    return files;
}

const std::map<std::string, std::string>& demoNames()
{
    static const std::map<std::string, std::string> names{
        {chartPath, "lockout-chart.html"}, {flowPath, "lockout-flow.svg"}, {notesPath, "lockout-thresholds.md"}};
    return names;
}

} // namespace ArtifactFiles

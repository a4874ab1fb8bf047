// Solves an input file of the open EPANET solver (the npm package epanet-js, installed by
// setup-epanet.sh) once, as a whole run: the file read, the hydraulics solved, the project closed.
//   node epanet-solve.mjs <file.inp> [pressures.txt]
// Prints the seconds taken; writes the pressure of every junction J<i>, "J<i> <pressure>" a line.
import fs from "fs";
import { Project, Workspace, NodeProperty, CountType } from "epanet-js";

const [file, pressures] = process.argv.slice(2);
const text = fs.readFileSync(file);
const ws = new Workspace();
await ws.loadModule();
const model = new Project(ws);
ws.writeFile("net.inp", text);
const start = process.hrtime.bigint();
model.open("net.inp", "report.rpt", "out.bin");
model.solveH();
const seconds = Number(process.hrtime.bigint() - start) / 1e9;
if (pressures) {
  const lines = [];
  const count = model.getCount(CountType.NodeCount);
  for (let i = 1; i <= count; ++i)
    lines.push(`${model.getNodeId(i)} ${model.getNodeValue(i, NodeProperty.Pressure)}`);
  fs.writeFileSync(pressures, lines.join("\n") + "\n");
}
model.close();
console.log(seconds.toFixed(4));

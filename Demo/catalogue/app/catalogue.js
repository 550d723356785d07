// A small product catalogue that talks to the building model only through
// window.bimPlugin. The functions on window.catalogue return the plugin's
// Promises, so a script (the demo) can drive the page like a user would.
"use strict";

const products = [
  {
    Name: "Tür Eiche 90",
    Supplier: { Name: "Holzbau Müller" },
    Content: {
      Type: "IfcDoor",
      QdCategory: "Innentüren",
      HasPropertySets: { CONTAINS: [
        { Name: "Pset_DoorCommon", HasProperties: { CONTAINS: [
          { Name: "FireRating", Type: "IfcPropertySingleValue", NominalValue: "T30" },
          { Name: "AcousticRating", Type: "IfcPropertySingleValue", NominalValue: "32 dB" },
          { Name: "IsExternal", Type: "IfcPropertySingleValue", NominalValue: false } ] } },
        { Name: "Quandrel_Produkt", HasProperties: { CONTAINS: [
          { Name: "Breite", Type: "IfcPropertySingleValue", NominalValue: 0.9 },
          { Name: "Garantie Jahre", Type: "IfcPropertySingleValue", NominalValue: 5 } ] } } ] }
    }
  },
  {
    Name: "Fenster Kiefer 120",
    Supplier: { Name: "Fensterbau Schmidt" },
    Content: {
      Type: "IfcWindow",
      QdCategory: "Fenster",
      HasPropertySets: { CONTAINS: [
        { Name: "Pset_WindowCommon", HasProperties: { CONTAINS: [
          { Name: "ThermalTransmittance", Type: "IfcPropertySingleValue", NominalValue: 1.1 },
          { Name: "IsExternal", Type: "IfcPropertySingleValue", NominalValue: true } ] } } ] }
    }
  }
];

function show(id, text) {
  document.getElementById(id).textContent = text;
}

function parsed(replyText) {
  try {
    return JSON.parse(replyText);
  } catch (e) {
    return replyText;
  }
}

function pretty(replyText) {
  return JSON.stringify(parsed(replyText), null, 2);
}

// The add-on answers every request by resolving its Promise, errors included;
// a call that throws or rejects never reached it, so it is simply made again.
function callPlugin(call, attemptsLeft = 10) {
  return new Promise((resolve, reject) => {
    const retry = (error) => {
      if (attemptsLeft <= 1) reject(error);
      else setTimeout(() => callPlugin(call, attemptsLeft - 1).then(resolve, reject), 100);
    };
    try {
      call().then(resolve, retry);
    } catch (error) {
      retry(error);
    }
  });
}

function showPluginData() {
  return callPlugin(() => window.bimPlugin.getPluginData()).then((reply) => {
    show("pluginData", pretty(reply));
    return parsed(reply);
  });
}

function searchSelection() {
  return callPlugin(() => window.bimPlugin.callSearch()).then((reply) => {
    show("filters", reply === "{}" ? "Keine Auswahl." : pretty(reply));
    return parsed(reply);
  });
}

function importProduct(index) {
  const product = products[index];
  return callPlugin(() => window.bimPlugin.callImportProperties(JSON.stringify(product))).then((reply) => {
    let outcome = reply;
    try {
      outcome = JSON.parse(reply);   // the reply is one JSON string
    } catch (e) {
      // keep the text as it came
    }
    show("importResult", product.Name + ": " + outcome);
    return outcome;
  });
}

function fillCatalogue() {
  const table = document.getElementById("catalogue");
  products.forEach((product, index) => {
    const row = table.insertRow();
    row.insertCell().textContent = product.Name;
    row.insertCell().textContent = product.Supplier.Name;
    row.insertCell().textContent = product.Content.Type;
    const button = document.createElement("button");
    button.textContent = "Importieren";
    button.addEventListener("click", () => importProduct(index));
    row.insertCell().appendChild(button);
  });
}

fillCatalogue();
document.getElementById("pluginButton").addEventListener("click", showPluginData);
document.getElementById("searchButton").addEventListener("click", searchSelection);
show("status", window.bimPlugin ? "verbunden" : "nicht verfügbar (Seite läuft außerhalb des Add-ons)");
// The page greets the add-on with its plugin data once it has loaded.
window.addEventListener("load", () => { if (window.bimPlugin) showPluginData(); });

window.catalogue = { products, showPluginData, searchSelection, importProduct };

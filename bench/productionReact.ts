// The program ships React's production build, and React's development checks multiply the time of what a
// bench renders. Imported before anything that loads React, since React picks its build when first loaded.
process.env.NODE_ENV = "production";

# make install / make uninstall, and pkg-config for the install test.
#
#   make install [PREFIX=/usr/local] [DESTDIR=]   build, then install
#   make install-built ...                        install what $(BUILD) holds, without building
#   make uninstall [PREFIX=...] [DESTDIR=...]     remove exactly what was installed
#
# The install writes share/kestrane-monitor/install-manifest.txt under the
# prefix: the files it installed and the directories it created, the folders
# of the prefix itself among them. uninstall removes those files, then those
# directories if they are empty.
PREFIX  ?= /usr/local
DESTDIR ?=
KESTRANE_MANIFEST := share/kestrane-monitor/install-manifest.txt

.PHONY: install install-built uninstall deps-install

# The install test builds against the installed files through pkg-config.
deps: deps-install
deps-install:
	@scripts/ensure-deps.sh pkgconf

install: build
	@$(MAKE) install-built

# When pkg-config does not search the prefix's lib/pkgconfig, the install
# ends with the line to set before building against it; when PATH does not
# hold the prefix's bin, where kestrane-rollup went, with the line to set
# before running it.
install-built:
	@DESTDIR='$(DESTDIR)' cmake --install '$(BUILD)' --prefix '$(PREFIX)'
	@prefix='$(PREFIX)'; pc=$${prefix%/}/lib/pkgconfig; \
	default=$${PKG_CONFIG_LIBDIR:-$$(pkg-config --variable=pc_path pkg-config 2>/dev/null || true)}; \
	case ":$${PKG_CONFIG_PATH:-}:$$default:" in \
	  *":$$pc:"*|*":$$pc/:"*) ;; \
	  *) echo "-- pkg-config does not search $$pc; to build against this install, set:"; \
	     echo "export PKG_CONFIG_PATH=$$pc\$${PKG_CONFIG_PATH:+:\$$PKG_CONFIG_PATH}" ;; \
	esac; \
	bin=$${prefix%/}/bin; \
	if [ -e '$(DESTDIR)'"$$bin/kestrane-rollup" ]; then \
	  case ":$${PATH:-}:" in \
	    *":$$bin:"*|*":$$bin/:"*) ;; \
	    *) echo "-- PATH does not hold $$bin, where kestrane-rollup is; to run it, set:"; \
	       echo "export PATH=$$bin:\$$PATH" ;; \
	  esac; \
	fi

uninstall:
	@root='$(DESTDIR)$(PREFIX)'; list="$$root/$(KESTRANE_MANIFEST)"; \
	if [ ! -f "$$list" ]; then \
	  echo "Nothing to uninstall: $$list does not exist"; exit 1; \
	fi; \
	status=0; prefix='$(PREFIX)'; prefix=$${prefix%/}; \
	while IFS= read -r entry; do \
	  case $$entry in \
	    ''|../*|*/../*|*/..|*/./*) echo "Skipped unsafe manifest entry: $$entry"; status=1 ;; \
	    /*/) case "$$prefix/" in \
	           "$$entry"*) dir='$(DESTDIR)'"$$entry"; \
	             if rmdir "$$dir" 2>/dev/null; then echo "-- Removed: $$dir"; \
	             elif [ -d "$$dir" ]; then echo "-- Kept (not empty): $$dir"; fi ;; \
	           *) echo "Skipped manifest entry outside the prefix: $$entry"; status=1 ;; \
	         esac ;; \
	    /*) echo "Skipped unsafe manifest entry: $$entry"; status=1 ;; \
	    */) if rmdir "$$root/$$entry" 2>/dev/null; then echo "-- Removed: $$root/$$entry"; \
	        elif [ -d "$$root/$$entry" ]; then echo "-- Kept (not empty): $$root/$$entry"; fi ;; \
	    *) if [ -e "$$root/$$entry" ] || [ -L "$$root/$$entry" ]; then \
	         rm -f "$$root/$$entry" && echo "-- Removed: $$root/$$entry" || status=1; \
	       fi ;; \
	  esac; \
	done < "$$list"; \
	exit $$status
